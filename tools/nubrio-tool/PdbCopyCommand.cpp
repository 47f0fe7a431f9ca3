#include <ostream>

#include "core/files/OpenFlags.h"
#include "core/palm/PalmDatabase.h"
#include "tools/nubrio-tool/HostFileArgument.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

bool CopyRecords(PalmDatabase& from, PalmDatabase& to) {
  for (uint16_t i = 0; i < from.GetRecordCount(); ++i) {
    RecordPtr source = from.GetRecord(i, false);
    uint8_t attributes = 0;
    uint32_t uniqueId = 0;
    if (source == nullptr || !from.GetRecordInfo(i, &attributes, &uniqueId)) {
      return false;
    }
    RecordPtr target = to.InsertRecord(i, source->GetSize());
    if (target == nullptr || !target->Write(0, source->Lock(), source->GetSize())) {
      return false;
    }
    to.ReleaseRecord(std::move(target), true);
    from.ReleaseRecord(std::move(source), false);
    if (!to.SetRecordInfo(i, &attributes, &uniqueId)) {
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
  std::unique_ptr<PalmDatabase> from = PalmDatabase::Open(fromPath.c_str(), 41, {}, {}, &error);
  if (from == nullptr) {
    call.err << "nubrio-tool: cannot open " << call.args[0] << " (error " << static_cast<uint32_t>(error)
             << ")\n";
    return 1;
  }
  const PalmHeader& header = from->GetHeader();
  std::unique_ptr<PalmDatabase> to =
      PalmDatabase::Open(toPath.c_str(), OpenFlag::kRead | OpenFlag::kWrite | OpenFlag::kCreateAlways,
                         DatabaseCreator{header.creator}, DatabaseType{header.type}, &error);
  if (to == nullptr) {
    call.err << "nubrio-tool: cannot create " << call.args[1] << " (error " << static_cast<uint32_t>(error)
             << ")\n";
    return 1;
  }
  to->SetName(header.name);
  // A copy without the source's attributes, version or dates is not a copy.
  bool copied =
      to->SetInfo(&header.attributes, &header.version, &header.modificationNumber, nullptr, nullptr) &&
      to->SetDates(&header.creationDate, nullptr, &header.backupDate) && CopyRecords(*from, *to) &&
      to->Flush();
  if (!copied) {
    to->DiscardChanges();
    call.err << "nubrio-tool: copying " << call.args[0] << " to " << call.args[1] << " failed\n";
    return 1;
  }
  return 0;
}

const CommandRegistrar kPdbCopy{
    {"pdb-copy", "FROM TO", "copies a Palm database through the writable database", &RunPdbCopy}};

}  // namespace
}  // namespace nubrio::tool
