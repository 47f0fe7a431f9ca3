// Any bytes as a dictionary book: records framed as [u16 size][bytes]...,
// opened as a book whose main index and inflection table are where the
// "lex" fixture keeps them, then words looked up in it with inflections
// and compounds (the rules probed in the table, and held in memory), and
// spelling suggestions asked for. Every look-up runs
// under a step budget that it must keep, and every position it returns is
// an entry of the main index.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "book/document/BookDatabase.h"
#include "book/document/BookIndexTable.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzRecords.h"

namespace {

using nubrio::fuzz::Check;

constexpr uint64_t kStepBudget = 20000;
const char* const kWords[] = {"bank", "cities", "walked", "arbeitsplatz", "aple", "colour", "zz", "a"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto database = nubrio::fuzz::DatabaseOfFramedRecords({data, size}, nubrio::DatabaseType{nubrio::kTypeBook},
                                                        nubrio::DatabaseCreator{nubrio::kCreatorXelo});
  auto reader = std::make_unique<nubrio::BookReader>();
  if (!database || !nubrio::BookReader::IsOpenedWith(reader->Open(std::move(database), 1252, 65002)))
    return 0;
  nubrio::RefPtr<nubrio::BookDatabase> book;
  book.Adopt(new nubrio::BookDatabase(std::move(reader)));
  nubrio::RefPtr<nubrio::BookIndexTable> table = nubrio::BookIndexTable::FromTable(
      book->OpenResourceByName(nubrio::StringSlice(u"special_table=default")));
  if (!table) return 0;
  const uint32_t entries = table->GetEntryCount();
  // Each word with the rules probed in the table and with them held.
  nubrio::InflectionKeys keys;
  keys.Read(table->GetInflectionTable());
  for (const char* word : kWords) {
    for (const nubrio::InflectionKeys* held : std::array<const nubrio::InflectionKeys*, 2>{nullptr, &keys}) {
      const std::string text = word;
      const std::vector<uint8_t> bytes(text.begin(), text.end());
      nubrio::WordLookup lookup(*table, table->GetInflectionTable(), table->GetHeaderCode());
      lookup.UseInflectionKeys(held);
      lookup.SetStepLimit(kStepBudget);
      std::vector<nubrio::IndexPosition> found;
      (void)lookup.FindWordEntries(bytes, 1252, {}, found);
      nubrio::CandidateList candidates(6);
      (void)lookup.LookupWord(bytes, 1252, candidates, true);
      Check(lookup.GetSteps() <= kStepBudget);
      for (const nubrio::IndexPosition& position : found) {
        Check(table->OrdinalFromPosition(position) < entries);
      }
      Check(candidates.Size() <= 6);
      for (const nubrio::WordCandidate& candidate : candidates.Entries()) {
        Check(table->OrdinalFromPosition(candidate.position) < entries);
      }
    }
  }
  return 0;
}
