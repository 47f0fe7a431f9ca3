// lookup, suggest, spell-units, spell-score and interact: a dictionary's
// word look-up as the reader runs it. BOOK is a dictionary book (its main index
// and tables); words are UTF-8 on the command line.
#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "book/document/BookDatabase.h"
#include "book/document/BookIndexTable.h"
#include "book/index/IndexLookup.h"
#include "book/index/InteractionChecker.h"
#include "book/index/SpellingTables.h"
#include "core/encoding/Encoding.h"
#include "database/query/KeyTableList.h"
#include "tools/nubrio-tool/BookText.h"
#include "tools/nubrio-tool/DocumentArgument.h"
#include "tools/nubrio-tool/ToolCommand.h"
#include "tools/nubrio-tool/ToolText.h"

namespace nubrio::tool {
namespace {

// Spelling suggestions the reader offers.
constexpr uint32_t kSuggestions = 6;

std::string Utf8Of(std::u16string_view text) { return Utf16ToUtf8(text.data(), text.size()); }

// A word that cannot be converted comes back empty, the same as an empty word; WordBytes refuses
// both.
std::u16string WideOf(const std::string& utf8) {
  StringSlice text;
  return text.AssignString(TextFromUtf8(utf8)) ? std::u16string(text.View()) : std::u16string();
}

// A key that cannot be read shows as "?", so the line keeps its shape.
std::string KeyOf(IndexReader& index, const IndexPosition& position) {
  StringSlice key;
  return index.GetKeyText(position, key, false) ? Utf8Of(key.View()) : std::string("?");
}

// Asks for the book's default special table by adding the suffix to the argument before it is made
// into a URL. The result is null when the argument gives no URL, and callers also test it for a
// table that did not open.
RefPtr<BookIndexTable> OpenMainIndex(ToolDocuments& documents, const std::string& book) {
  ParsedUrl url;
  if (!UrlOfArgument(book + "$special_table=default", url)) return {};
  return BookIndexTable::FromTable(documents.manager.OpenResource(url));
}

// The word in the code page the index looks words up in.
bool WordBytes(BookIndexTable& table, const std::string& word, std::vector<uint8_t>& bytes) {
  const std::u16string units = WideOf(word);
  // Room for three bytes per UTF-16 unit, which is enough even for UTF-8, where a surrogate pair
  // takes four bytes for two units. A five-letter word gets 15 bytes; size then tells how many
  // were used, and the buffer is cut to that.
  bytes.assign(units.size() * 3, 0);
  size_t size = bytes.size();
  if (units.empty() || !ConvertFromWide(units, table.GetWordCodePage(), bytes.data(), size, nullptr))
    return false;
  bytes.resize(size);
  return true;
}

// Finds the word's positions in the main index, then prints each with its ordinal, its key and the
// text made by IndexLookup. As in the other commands here, status 2 means wrong usage and 1 means
// nothing to show.
int RunLookup(ToolInvocation& call) {
  if (call.args.size() != 2) {
    call.err << "usage: nubrio-tool lookup BOOK WORD\n";
    return 2;
  }
  ToolDocuments documents(call.HasOption("--report"));
  RefPtr<BookIndexTable> table = OpenMainIndex(documents, call.args[0]);
  if (!table) {
    PrintNull(call.out, documents.reporter);
    return 1;
  }
  std::vector<IndexPosition> found;
  if (!table->FindWord(WideOf(call.args[1]), found, {})) {
    call.out << "none\n";
    return 1;
  }
  // Entries show as the reader shows them: by their templates, whose fields
  // the naming index and the key tables resolve, else as headwords.
  RefPtr<BookIndexTable> naming = table->OpenNamingTable();
  // The key tables and the naming index are passed to the look-up by pointer, so they are declared
  // before it and outlive it. The naming index may be null.
  KeyTableList keyTables;
  keyTables.SetSource(table.Get());
  IndexLookup lookup;
  lookup.Attach(*table, naming.Get(), &keyTables);
  for (const IndexPosition& position : found) {
    StringSlice text;
    (void)lookup.GetFieldText(position, text);
    // The line is printed whether or not the text could be made, so the ordinals and keys of all
    // positions found appear.
    call.out << table->OrdinalFromPosition(position) << ' ' << KeyOf(*table, position) << " \""
             << Utf8Of(text.View()) << "\"\n";
  }
  return 0;
}

int RunSuggest(ToolInvocation& call) {
  if (call.args.size() != 2) {
    call.err << "usage: nubrio-tool suggest BOOK WORD\n";
    return 2;
  }
  ToolDocuments documents(call.HasOption("--report"));
  RefPtr<BookIndexTable> table = OpenMainIndex(documents, call.args[0]);
  if (!table) {
    PrintNull(call.out, documents.reporter);
    return 1;
  }
  // The list is built with the limit of six and filled by the search; its entries are printed in
  // the order it holds them.
  CandidateList candidates(kSuggestions);
  if (!table->SearchAs1252(WideOf(call.args[1]), candidates, true)) {
    call.out << "none\n";
    return 1;
  }
  for (const WordCandidate& candidate : candidates.Entries()) {
    call.out << table->OrdinalFromPosition(candidate.position) << ' ' << KeyOf(*table, candidate.position)
             << '\n';
  }
  return 0;
}

// The index's spelling tables; they point into its header record, which
// the open table keeps mapped.
bool OpenSpelling(ToolInvocation& call, ToolDocuments& documents, RefPtr<BookIndexTable>& table,
                  SpellingTables& spelling) {
  // The table is handed back to the caller and not kept local, because the parsed tables need it
  // open for as long as they are used. Each failure prints its own line here, so callers just
  // return 1.
  table = OpenMainIndex(documents, call.args[0]);
  if (!table) {
    PrintNull(call.out, documents.reporter);
    return false;
  }
  if (!spelling.Parse(table->GetHeaderView().bytes, table->GetHeaderView().headerLength)) {
    call.out << "none\n";
    return false;
  }
  return true;
}

int RunSpellUnits(ToolInvocation& call) {
  if (call.args.size() != 2) {
    call.err << "usage: nubrio-tool spell-units BOOK WORD\n";
    return 2;
  }
  ToolDocuments documents(call.HasOption("--report"));
  // Declared before the spelling tables so that it is destroyed after them; they point into its
  // memory.
  RefPtr<BookIndexTable> table;
  SpellingTables spelling;
  std::vector<uint8_t> word;
  std::vector<Segmentation> ways;
  if (!OpenSpelling(call, documents, table, spelling)) return 1;
  // The word must be in the index's code page before it is cut, since the units are compared as
  // bytes. No conversion and no possible cut both print "none".
  if (!WordBytes(*table, call.args[1], word) ||
      !spelling.SegmentWord(word, SpellingTables::kLookupSegmentations, ways)) {
    call.out << "none\n";
    return 1;
  }
  for (const Segmentation& way : ways) {
    for (size_t i = 0; i < way.size(); ++i) {
      // Only the first byteCount bytes of a unit are in use. They are written as they stand in the
      // index's code page, without conversion to UTF-8, with a space before each unit but the
      // first.
      call.out << (i > 0 ? " " : "")
               << std::string(way[i].bytes.begin(), way[i].bytes.begin() + way[i].byteCount);
    }
    call.out << '\n';
  }
  return 0;
}

int RunSpellScore(ToolInvocation& call) {
  if (call.args.size() != 3) {
    call.err << "usage: nubrio-tool spell-score BOOK A B\n";
    return 2;
  }
  ToolDocuments documents(call.HasOption("--report"));
  RefPtr<BookIndexTable> table;
  SpellingTables spelling;
  std::vector<uint8_t> a;
  std::vector<uint8_t> b;
  if (!OpenSpelling(call, documents, table, spelling)) return 1;
  // Both words are converted through the same table, so their bytes are in one code page and can
  // be compared.
  if (!WordBytes(*table, call.args[1], a) || !WordBytes(*table, call.args[2], b)) {
    call.out << "none\n";
    return 1;
  }
  call.out << spelling.ScoreSimilarity(a, b, 0) << '\n';
  return 0;
}

int RunInteract(ToolInvocation& call) {
  if (call.args.size() < 2) {
    call.err << "usage: nubrio-tool interact BOOK ITEM...\n";
    return 2;
  }
  ToolDocuments documents(call.HasOption("--report"));
  RefPtr<Document> document = OpenArgumentDocument(call.args[0], documents, call.err);
  // The cast gives null both for a document that did not open and for one that is not a book
  // database, so the one test below covers both.
  auto* book = dynamic_cast<BookDatabase*>(document.Get());
  std::array<uint16_t, 5> records{};
  InteractionChecker checker;
  // The order matters: each test relies on the ones before it, and || stops at the first that
  // fails. Of the five index records read, the first three go to the checker.
  if (book == nullptr || book->GetPalmDatabase() == nullptr ||
      !book->GetBookReader().GetIndexRecords(records) ||
      !checker.Open(*book->GetPalmDatabase(), records[0], records[1], records[2])) {
    call.out << "error\n";
    return 1;
  }
  std::vector<std::u16string> items;
  for (size_t i = 1; i < call.args.size(); ++i) items.push_back(WideOf(call.args[i]));
  checker.SetItems(std::move(items));
  bool error = false;
  const bool found = checker.FindInteractions(error);
  // The error flag is looked at first, so a failed search prints "error" and not "none", though
  // both give status 1.
  if (error || !found) {
    call.out << (error ? "error" : "none") << '\n';
    return 1;
  }
  for (const InteractionRecord& r : checker.GetRecords()) {
    // A position has meaning only in the index it came from, so items, classes and descriptions
    // are each read through their own index. The items and their classes are printed in the same
    // order, first then second.
    call.out << KeyOf(checker.GetItems(), r.first) << " x " << KeyOf(checker.GetItems(), r.second) << ": "
             << KeyOf(checker.GetClasses(), r.firstClass) << " / "
             << KeyOf(checker.GetClasses(), r.secondClass) << ": "
             << KeyOf(checker.GetDescriptions(), r.description) << '\n';
  }
  return 0;
}

const CommandRegistrar kLookup{
    {"lookup", "BOOK WORD",
     "a word looked up in a dictionary with its inflections and compounds: ORDINAL KEY "
     "\"TEXT\" per entry",
     &RunLookup}};
const CommandRegistrar kSuggest{
    {"suggest", "BOOK WORD",
     "a word looked up in a dictionary, else its spelling suggestions (at most 6): "
     "ORDINAL KEY, best first",
     &RunSuggest}};
const CommandRegistrar kSpellUnits{
    {"spell-units", "BOOK WORD", "the ways a dictionary's spelling tables cut a word into units, one a line",
     &RunSpellUnits}};
const CommandRegistrar kSpellScore{{"spell-score", "BOOK A B",
                                    "the likeness of two words under a dictionary's spelling tables",
                                    &RunSpellScore}};
const CommandRegistrar kInteract{{"interact", "BOOK ITEM...",
                                  "the interactions between items of a reference book: A x B: CLASS / CLASS: "
                                  "DESCRIPTION",
                                  &RunInteract}};

}  // namespace
}  // namespace nubrio::tool
