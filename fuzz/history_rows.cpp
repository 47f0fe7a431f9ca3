// Any bytes as record 0 of the history's database file: the history walks
// its rows in both directions within the row count, every row yields its
// texts without a book to open, and adding entries keeps at most 100 rows
// once the table has its columns.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "core/files/OpenFlags.h"
#include "core/palm/WritablePalmDatabase.h"
#include "database/engine/Database.h"
#include "fuzz/FuzzCheck.h"
#include "pages/history/ReadingHistory.h"

namespace {

using namespace nubrio;
using nubrio::fuzz::Check;

std::uint32_t Walk(ReadingHistory& history, bool forward) {
  std::uint32_t rows = 0;
  RowPosition row = forward ? history.Next(RowPosition::BeforeStart()) : history.Previous(RowPosition::AtEnd());
  while (row.IsRow()) {
    ++rows;
    Check(rows <= history.GetRowCount());
    Check(history.GetDisplayIndex(row) >= 1);
    StringSlice text;
    history.GetRowText(row, text, ReadingHistory::TextMode::kFormatted);
    history.GetEntryUrl(row, text);
    Check(text.IsEmpty());
    row = forward ? history.Next(row) : history.Previous(row);
  }
  return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 16)) {
    return 0;
  }
  std::unique_ptr<PalmDatabase> file = WritablePalmDatabase::CreateInMemory(
      OpenFlag::kRead | OpenFlag::kWrite, DatabaseCreator{FourCc("XELO")}, DatabaseType{FourCc("DUMP")});
  RecordPtr record = file->InsertRecord(0, static_cast<std::uint32_t>(size));
  Check(record != nullptr && (size == 0 || record->Write(0, data, static_cast<std::uint32_t>(size))));
  file->ReleaseRecord(std::move(record), true);
  Database* loaded = nullptr;
  if (LoadDatabase(*file, loaded) != DatabaseLoadError::kNone || loaded == nullptr) {
    return 0;
  }
  RefPtr<Document> database;
  database.Adopt(loaded);
  RefPtr<ReadingHistory> history;
  history.Adopt(new ReadingHistory(nullptr));
  if (history->OpenIn(database) != 0) {
    return 0;
  }
  const std::uint32_t rows = history->GetRowCount();
  Check(Walk(*history, true) == rows && Walk(*history, false) == rows);
  const std::uint32_t before = rows;
  history->AddEntry(StringSlice(std::u16string_view(u"\\b.pdb")), 6, 1);
  history->AddEntry(StringSlice(std::u16string_view(u"\\b.pdb")), 6, 1);
  const std::uint32_t after = history->GetRowCount();
  Check(after <= before + 1 && after <= std::max(before, ReadingHistory::kMaxRows));
  history->Clear();
  Check(history->GetRowCount() == 0);
  return 0;
}
