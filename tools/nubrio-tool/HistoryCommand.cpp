// nubrio-tool history: the reading history of the device root, as a view
// of the reader keeps it: entries added, listed newest first, or cleared;
// the history is saved when the command ends.
#include <charconv>
#include <ostream>
#include <string>

#include "pages/history/ReadingHistory.h"
#include "tools/nubrio-tool/BookText.h"
#include "tools/nubrio-tool/DatabaseArgument.h"
#include "tools/nubrio-tool/DocumentArgument.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

constexpr const char* kUsage = "add BOOK TAB ENT [BOOK TAB ENT]... | list | clear";

std::string Utf8Of(const StringSlice& text) { return Utf16ToUtf8(text.Data(), text.Length()); }

// Succeeds just when the whole word is one unsigned decimal number that fits 32 bits. Comparing
// last with the end refuses trailing text, so "12x" fails although 12 was read from it, and
// 4294967296 fails as out of range.
bool ParseWord(const std::string& word, std::uint32_t& value) {
  const char* end = word.data() + word.size();
  auto [last, error] = std::from_chars(word.data(), end, value);
  return !word.empty() && error == std::errc() && last == end;
}

int Usage(ToolInvocation& call) {
  call.err << "usage: nubrio-tool history " << kUsage << '\n';
  return 2;
}

// Starts from the position past the last row and steps back with Previous until it gives something
// that is not a row, so an empty history prints nothing.
void PrintRows(std::ostream& out, ReadingHistory& history) {
  for (RowPosition row = history.Previous(RowPosition::AtEnd()); row.IsRow(); row = history.Previous(row)) {
    std::uint32_t entry = 0;
    std::uint32_t table = 0;
    StringSlice book;
    // A row whose values cannot be read is left out, but the walk goes on from it to the rows
    // before it.
    if (!history.GetRowValues(row, entry, table, book)) {
      continue;
    }
    StringSlice headword;
    StringSlice formatted;
    StringSlice title;
    StringSlice url;
    history.GetRowText(row, headword, ReadingHistory::TextMode::kHeadword);
    history.GetRowText(row, formatted, ReadingHistory::TextMode::kFormatted);
    history.GetRowText(row, title, ReadingHistory::TextMode::kTableTitle);
    history.GetEntryUrl(row, url);
    out << history.GetDisplayIndex(row) << " ent=" << entry << " tab=" << table << " book=\"" << Utf8Of(book)
        << "\" \"" << Utf8Of(headword) << "\" \"" << Utf8Of(formatted) << "\" \"" << Utf8Of(title) << "\" url=\""
        << Utf8Of(url) << "\"\n";
  }
}

int RunHistory(ToolInvocation& call) {
  if (call.args.empty()) {
    return Usage(call);
  }
  const std::string& verb = call.args[0];
  // After the verb the words must come in whole groups of three, with at least one group. "add B 1
  // 2" has 4 words and (4 - 1) % 3 is 0; with one more word the remainder is 1 and the usage text
  // is shown.
  const bool add = verb == "add" && call.args.size() >= 4 && (call.args.size() - 1) % 3 == 0;
  if (!add && (call.args.size() != 1 || (verb != "list" && verb != "clear"))) {
    return Usage(call);
  }
  // Declared before the history, which is given a pointer to its manager, so that it is destroyed
  // after this function's reference to the history.
  ToolDocuments documents(false);
  RefPtr<ReadingHistory> history;
  history.Adopt(new ReadingHistory(&documents.manager));
  if (history->Open() != 0) {
    call.err << "nubrio-tool: history: the history database does not open\n";
    return 1;
  }
  if (add) {
    // Index 0 is the verb, so groups start at 1. With 7 words the loop takes the groups at 1 and 4
    // and stops at 7.
    for (size_t i = 1; i + 2 < call.args.size(); i += 3) {
      std::uint32_t table = 0;
      std::uint32_t entry = 0;
      if (!ParseWord(call.args[i + 1], table) || !ParseWord(call.args[i + 2], entry)) {
        return Usage(call);
      }
      history->AddEntry(StringSlice(Utf16FromUtf8(call.args[i])), table, entry);
    }
  } else if (verb == "clear") {
    history->Clear();
  } else {
    PrintRows(call.out, *history);
  }
  history->Close();
  return 0;
}

const CommandRegistrar kRegistrar{
    {"history", kUsage, "the reading history of the device root: add entries, list them newest first, clear",
     &RunHistory}};

}  // namespace
}  // namespace nubrio::tool
