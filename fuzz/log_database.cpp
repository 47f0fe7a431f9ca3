// Any bytes as the input log's file: it opens (set aside and begun afresh
// when it is no log), its records end up in order, a text is added (once),
// a suggestion counted and a form stored; the dump reads every record, and
// the log opened again holds exactly what was written back.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "book/log/FormHistoryWriter.h"
#include "book/log/LogDatabase.h"
#include "book/log/LogDump.h"
#include "book/log/LogRecords.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzFiles.h"

namespace {

using namespace nubrio;
using nubrio::fuzz::Check;

const TextString kPath(u"\\log.vrp");

void WriteInput(const uint8_t* data, size_t size) {
  const std::filesystem::path& folder = fuzz::FuzzFolder("log");
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    std::filesystem::remove(entry.path(), ignored);
  }
  Check(fuzz::WriteWholeFile(folder / "log.vrp", data, size));
}

void CheckInOrder(PalmDatabase& database) {
  for (uint16_t i = 1; i < database.GetRecordCount(); ++i) {
    RecordPtr a = database.GetRecord(static_cast<uint16_t>(i - 1), false);
    RecordPtr b = database.GetRecord(i, false);
    Check(a != nullptr && b != nullptr && CompareLogRecords(a->GetBytes(), b->GetBytes()) <= 0);
    database.ReleaseRecord(std::move(a), false);
    database.ReleaseRecord(std::move(b), false);
  }
}

// A short text made of the input's first bytes.
std::u16string TextOf(const uint8_t* data, size_t size) {
  std::u16string text;
  for (size_t i = 0; i < size && i < 12; ++i) text += static_cast<char16_t>(data[i] < 0x20 ? u'a' + data[i] : data[i]);
  return text.empty() ? u"fuzz" : text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) {
    return 0;
  }
  WriteInput(data, size);
  std::string written;
  {
    std::unique_ptr<LogDatabase> log = LogDatabase::OpenFile(kPath);
    Check(log != nullptr);
    CheckInOrder(*log->GetDatabase());
    const std::u16string text = TextOf(data, size);
    if (log->AddEntry(text)) {
      const uint16_t count = log->GetDatabase()->GetRecordCount();
      Check(log->AddEntry(text));
      Check(log->GetDatabase()->GetRecordCount() == count);
    }
    log->Suggest(u" " + text + u"\r\n");
    std::unique_ptr<FormHistoryWriter> form = log->BeginEntry({text, 0, 0});
    if (form != nullptr) {
      Check(form->AddField(u"name", text));
      form->Commit();
      (void)form->Close();
    }
    CheckInOrder(*log->GetDatabase());
    written = DumpLog(*log->GetDatabase());
  }
  std::unique_ptr<LogDatabase> again = LogDatabase::OpenFile(kPath);
  Check(again != nullptr && again->GetSetAsidePath().IsEmpty());
  Check(DumpLog(*again->GetDatabase()) == written);
  return 0;
}
