// Any bytes as record 0 of a database file: the load answers 0, 10, 12, 13
// or 14, and a database that loaded saves to a file that loads again into
// the same database, dump for dump.
#include <cstdint>
#include <memory>
#include <string>

#include "core/files/OpenFlags.h"
#include "core/palm/WritablePalmDatabase.h"
#include "database/engine/Database.h"
#include "database/file/DatabaseDump.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzFiles.h"

namespace {

using namespace nubrio;
using nubrio::fuzz::Check;

bool IsLoadCode(DatabaseLoadError error) {
  switch (error) {
    case DatabaseLoadError::kNone:
    case DatabaseLoadError::kNotImage:
    case DatabaseLoadError::kNoMemory:
    case DatabaseLoadError::kNewerVersion:
    case DatabaseLoadError::kCannotLoad:
      return true;
    default:
      return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Record sizes are 32-bit; the inputs that run fast are far smaller.
  if (size > (1u << 20)) {
    return 0;
  }
  std::unique_ptr<PalmDatabase> file = WritablePalmDatabase::CreateInMemory(
      OpenFlag::kRead | OpenFlag::kWrite, DatabaseCreator{FourCc("XELO")}, DatabaseType{FourCc("DUMP")});
  RecordPtr record = file->InsertRecord(0, static_cast<uint32_t>(size));
  Check(record != nullptr && (size == 0 || record->Write(0, data, static_cast<uint32_t>(size))));
  file->ReleaseRecord(std::move(record), true);

  Database* loaded = nullptr;
  const DatabaseLoadError error = LoadDatabase(*file, loaded);
  Check(IsLoadCode(error));
  Check((error == DatabaseLoadError::kNone) == (loaded != nullptr));
  if (loaded == nullptr) {
    return 0;
  }
  const std::string dump = DumpDatabase(*loaded);
  (void)fuzz::FuzzFolder("ebase");
  loaded->SetPath(u"\\saved.ebase");
  Check(loaded->Save() == 0);
  loaded->Release();
  DatabaseLoadError again = DatabaseLoadError::kCannotOpen;
  Database* reloaded = OpenDatabaseFile(u"\\saved.ebase", &again);
  Check(again == DatabaseLoadError::kNone && reloaded != nullptr);
  Check(DumpDatabase(*reloaded) == dump);
  reloaded->Release();
  return 0;
}
