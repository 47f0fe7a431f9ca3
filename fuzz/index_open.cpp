// Any bytes as a book index: records framed as [u16 size][bytes]..., the
// index opened at record 0 and dumped whole (keys, every tag with its
// values, the strings its values refer to), every key searched again both
// raw and as text, and walked both ways. Ordinals and positions must
// convert back and forth, and equal runs must end.
#include <cstdint>
#include <cstdlib>

#include "book/index/IndexEntryReader.h"
#include "book/index/IndexReader.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzRecords.h"

namespace {

using nubrio::IndexEntryReader;
using nubrio::IndexPosition;
using nubrio::IndexReader;
using nubrio::fuzz::Check;

// Steps per walk and searches per input: enough to reach every path of
// a few records, few enough to stay fast.
constexpr uint32_t kWalkBudget = 200;
constexpr uint32_t kSearchBudget = 12;
constexpr uint32_t kRunBudget = 64;

void DumpEntry(IndexReader& reader, IndexEntryReader& entry, const IndexPosition& position) {
  nubrio::StringSlice text;
  (void)reader.GetKeyText(position, text, false);
  if (!entry.Seek(position)) return;
  uint32_t length = 0;
  uint32_t perEntry = 0;
  for (uint32_t tag = entry.NextTag(length, perEntry); tag != IndexEntryReader::kNoTag;
       tag = entry.NextTag(length, perEntry)) {
    Check(entry.CurrentTagData().size() == length);
    (void)entry.CountTagValueGroups(perEntry);
    uint32_t value = 0;
    for (uint32_t values = 0; values < 16 && entry.ReadValue(value); ++values) {
      (void)reader.GetString(value, text);
    }
  }
  uint32_t values[4];
  (void)entry.ReadTagValues(3, 1, values, -1);
  IndexPosition linked = position;
  (void)entry.ResolveLinks(linked);
}

void SearchAgain(IndexReader& reader, const IndexPosition& position) {
  nubrio::KeyBytes key = reader.KeyAt(position.record, position.entry);
  std::vector<uint8_t> copy(key.begin(), key.end());
  nubrio::IndexSearchOptions options;
  options.raw = true;
  options.preferExact = true;
  IndexPosition found;
  if (reader.Search(copy, found, options)) {
    uint32_t run = 0;
    while (run < kRunBudget && reader.NextMatch(found, true)) ++run;
  }
  nubrio::StringSlice text;
  if (reader.GetKeyText(position, text, false)) {
    (void)reader.FindKey(text.View(), found, true);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto database = nubrio::fuzz::DatabaseOfFramedRecords({data, size}, {}, {});
  IndexReader reader;
  if (!database || !reader.Open(*database, 0)) return 0;
  nubrio::StringSlice name;
  (void)reader.GetName(name);
  IndexEntryReader entry(reader);
  IndexPosition at;
  for (uint32_t step = 0; step < kWalkBudget && reader.MovePosition(at, 1) == 0; ++step) {
    const uint32_t ordinal = reader.OrdinalFromPosition(at);
    Check(reader.PositionFromOrdinal(ordinal) == at);
    DumpEntry(reader, entry, at);
    if (step < kSearchBudget) SearchAgain(reader, at);
  }
  at = IndexPosition::PastEnd();
  for (uint32_t step = 0; step < kWalkBudget && reader.MovePosition(at, -1) == 0; ++step) {
    (void)reader.KeyAt(at.record, at.entry);
  }
  for (uint32_t record = 1; record <= 3; ++record) {
    if (reader.PinRecord(record)) reader.UnpinRecord(record);
  }
  IndexPosition found;
  (void)reader.FindKey(u"a", found, false);
  (void)reader.FindKey(u"\u00C6sop", found, true);
  return 0;
}
