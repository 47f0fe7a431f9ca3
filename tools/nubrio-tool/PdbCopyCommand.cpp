#include <ostream>

#include "core/files/OpenFlags.h"
#include "core/palm/WritablePalmDatabase.h"
#include "tools/nubrio-tool/HostFileArgument.h"
#include "tools/nubrio-tool/ToolCommand.h"
#include "tools/nubrio-tool/ToolErrors.h"

namespace nubrio::tool {
namespace {

constexpr uint32_t kReadExisting = OpenFlag::kRead | OpenFlag::kOpenExisting | OpenFlag::kShareRead;

// The copy's records hold the source's bytes until the write-back copies
// them, a piece at a time: a record of any size passes through a buffer.
bool CopyRecords(PalmDatabase& from, WritablePalmDatabase& to) {
  for (uint16_t i = 0; i < from.GetRecordCount(); ++i) {
    uint8_t attributes = 0;
    uint32_t uniqueId = 0;
    if (!from.GetRecordInfo(i, &attributes, &uniqueId) || !to.InsertRecordFrom(i, from, i) ||
        !to.SetRecordInfo(i, &attributes, &uniqueId)) {
      return false;
    }
  }
  return true;
}

int RunPdbCopy(ToolInvocation& call) {
  if (call.args.size() != 2) {
    call.err << "usage: nubrio-tool pdb-copy FROM TO\n";
    return 2;
  }
  std::u16string fromPath = DevicePathOfHostFile(call.args[0]);
  std::u16string toPath = DevicePathOfHostFile(call.args[1]);
  PalmOpenError error = PalmOpenError::kNone;
  // Read from the file rather than mapped, so that copying a large record
  // never holds the whole of it.
  std::unique_ptr<PalmDatabase> from =
      WritablePalmDatabase::OpenFile(fromPath.c_str(), kReadExisting, {}, {}, &error);
  if (from == nullptr) {
    call.err << "nubrio-tool: cannot open " << call.args[0] << " (error " << static_cast<uint32_t>(error);
    if (error == PalmOpenError::kCannotOpen) {
      call.err << ": " << DescribeError(platform::GetLastError());
    }
    call.err << ")\n";
    return 1;
  }
  const PalmHeader& header = from->GetHeader();
  std::unique_ptr<WritablePalmDatabase> to = WritablePalmDatabase::CreateNew(
      toPath.c_str(), OpenFlag::kCreateAlways, DatabaseType{header.type}, DatabaseCreator{header.creator});
  if (to == nullptr) {
    call.err << "nubrio-tool: cannot create " << call.args[1] << ": "
             << DescribeError(platform::GetLastError()) << "\n";
    return 1;
  }
  to->SetName(header.name);
  // A copy without the source's attributes, version or dates is not a copy.
  bool described =
      to->SetInfo(&header.attributes, &header.version, &header.modificationNumber, nullptr, nullptr) &&
      to->SetDates(&header.creationDate, nullptr, &header.backupDate);
  if (!described || !CopyRecords(*from, *to)) {
    to->DiscardChanges();
    call.err << "nubrio-tool: cannot read the records of " << call.args[0] << "\n";
    return 1;
  }
  bool written = to->WriteBack();
  platform::DWORD cause = platform::GetLastError();
  // Written once: nothing is left for the database to write when it closes.
  to->DiscardChanges();
  if (!written) {
    call.err << "nubrio-tool: copying " << call.args[0] << " to " << call.args[1]
             << " failed: " << DescribeError(cause) << "\n";
    return 1;
  }
  return 0;
}

const CommandRegistrar kPdbCopy{
    {"pdb-copy", "FROM TO", "copies a Palm database through the writable database", &RunPdbCopy}};

}  // namespace
}  // namespace nubrio::tool
