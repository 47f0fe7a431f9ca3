// index-dump and index-find: a book's index as the reader searches it. The
// index is a table resource of the book ("table=NAME", "tableid=N",
// "special_table=NAME"...), by default its main index.
#include <cstdio>
#include <ostream>
#include <string>

#include "book/document/BookIndexTable.h"
#include "book/index/IndexEntryReader.h"
#include "tools/nubrio-tool/BookText.h"
#include "tools/nubrio-tool/DocumentArgument.h"
#include "tools/nubrio-tool/ToolCommand.h"
#include "tools/nubrio-tool/ToolText.h"

namespace nubrio::tool {
namespace {

constexpr char kMainIndex[] = "special_table=default";

std::string Utf8Of(const StringSlice& text) { return Utf16ToUtf8(text.Data(), text.Length()); }

// Joins book and table with "$" into one resource name, so book "a" and the main index give
// "a$special_table=default". The result is null when that name does not parse as an address, and
// callers must test it before use.
RefPtr<BookIndexTable> OpenTable(ToolDocuments& documents, const std::string& book, const std::string& table) {
  ParsedUrl url;
  if (!UrlOfArgument(book + "$" + table, url)) return {};
  return BookIndexTable::FromTable(documents.manager.OpenResource(url));
}

void PrintHeader(std::ostream& out, BookIndexTable& table) {
  char language[8];
  // The mask keeps the low 16 bits, so the text is exactly four hex digits and fits the buffer
  // with its terminator. A code of 0x10409 prints as 0409.
  std::snprintf(language, sizeof language, "%04x", table.GetHeaderCode() & 0xFFFF);
  StringSlice name;
  out << "index first=" << table.GetFirstRecord() << " entries=" << table.GetTotalEntries()
      << " data=" << table.GetDataRecordCount() << " strings=" << table.GetStringRecordCount()
      << " codepage=" << table.GetCodePage() << " language=0x" << language
      << " name=" << (table.GetName(name) ? Utf8Of(name) : "-") << '\n';
}

// "ORDINAL RECORD:ENTRY KEY", then every tag the entry carries, in the
// order of the tag table, as TAG=[V,V,...].
void PrintEntry(std::ostream& out, BookIndexTable& table, IndexEntryReader& entry, const IndexPosition& position) {
  StringSlice key;
  (void)table.GetKeyText(position, key, false);
  out << table.OrdinalFromPosition(position) << ' ' << position.record << ':' << position.entry << ' '
      << Utf8Of(key);
  // If the reader cannot be placed on the entry, the line still ends normally with just the
  // ordinal, position and key.
  if (entry.Seek(position)) {
    uint32_t length = 0;
    uint32_t perEntry = 0;
    // NextTag moves the reader to a tag's values, and ReadValue below then takes them one at a
    // time, so the two calls must stay nested in this order. The perEntry result is received but
    // not printed.
    for (uint32_t tag = entry.NextTag(length, perEntry); tag != IndexEntryReader::kNoTag;
         tag = entry.NextTag(length, perEntry)) {
      // A tag with no data is passed over, so it does not show up as an empty pair of brackets.
      if (length == 0) continue;
      out << ' ' << tag << "=[";
      uint32_t value = 0;
      // The loop's step clears first after each value, so a comma stands before every value but
      // the first: 5 and 7 print as [5,7].
      for (bool first = true; entry.ReadValue(value); first = false) out << (first ? "" : ",") << value;
      out << ']';
    }
  }
  out << '\n';
}

int RunIndexDump(ToolInvocation& call) {
  if (call.args.empty() || call.args.size() > 2) {
    call.err << "usage: nubrio-tool index-dump BOOK [TABLE]\n";
    return 2;
  }
  ToolDocuments documents(call.HasOption("--report"));
  RefPtr<BookIndexTable> table = OpenTable(documents, call.args[0], call.args.size() > 1 ? call.args[1] : kMainIndex);
  if (!table) {
    PrintNull(call.out, documents.reporter);
    return 1;
  }
  PrintHeader(call.out, *table);
  IndexEntryReader entry(*table);
  // The position is moved before anything is printed, so a new IndexPosition has to stand before
  // the first entry. The walk ends at the first move that returns other than 0.
  for (IndexPosition at; table->MovePosition(at, 1) == 0;) PrintEntry(call.out, *table, entry, at);
  return 0;
}

int RunIndexFind(ToolInvocation& call) {
  if (call.args.size() < 2 || call.args.size() > 3) {
    call.err << "usage: nubrio-tool index-find BOOK KEY [TABLE]\n";
    return 2;
  }
  ToolDocuments documents(call.HasOption("--report"));
  RefPtr<BookIndexTable> table = OpenTable(documents, call.args[0], call.args.size() > 2 ? call.args[2] : kMainIndex);
  StringSlice key;
  // The table is tested first. A missing table and a key that cannot be stored share the same
  // answer and exit status 1.
  if (!table || !key.AssignString(TextFromUtf8(call.args[1]))) {
    PrintNull(call.out, documents.reporter);
    return 1;
  }
  IndexPosition position;
  // On a miss FindKey leaves the place where the key would go in position, or a sentinel if it has
  // no such place to give. The miss goes to the normal output, yet the exit status is 1, so a
  // script can tell it from a hit.
  if (!table->FindKey(key.View(), position, false)) {
    call.out << "none";
    if (!position.IsSentinel()) {
      call.out << "; insertion " << table->OrdinalFromPosition(position) << ' ' << position.record << ':'
               << position.entry;
    }
    call.out << '\n';
    return 1;
  }
  IndexEntryReader entry(*table);
  // FindKey has already put position on a match, so that entry is printed before NextMatch is
  // asked for another. Testing first would drop the first match.
  do {
    PrintEntry(call.out, *table, entry, position);
  } while (table->NextMatch(position, true));
  return 0;
}

const CommandRegistrar kIndexDump{{"index-dump", "BOOK [TABLE]",
                                   "a book's index (TABLE: table=NAME, tableid=N...; the main index by default): "
                                   "its header and every entry with its tags",
                                   &RunIndexDump}};
const CommandRegistrar kIndexFind{{"index-find", "BOOK KEY [TABLE]",
                                   "the entries of a book's index whose key equals KEY under the index's "
                                   "collation, else where KEY would go",
                                   &RunIndexFind}};

}  // namespace
}  // namespace nubrio::tool
