/*
 * Opens a Palm database through the mapped reader and prints one header line, then one line for
 * each record in index order. A record whose offset or size cannot be had is marked and the
 * listing goes on, so the exit status is 0 once the database has opened.
 */
#include <ostream>

#include "core/files/OpenFlags.h"
#include "core/palm/MappedPalmDatabase.h"
#include "tools/nubrio-tool/HostFileArgument.h"
#include "tools/nubrio-tool/ToolCommand.h"
#include "tools/nubrio-tool/ToolErrors.h"

namespace nubrio::tool {
namespace {

// Takes the highest byte first, so 0x424F4F4B gives "BOOK". Bytes outside printable ASCII become
// '?', which keeps the text at four characters.
std::string FourCcText(uint32_t code) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    auto c = static_cast<char>((code >> shift) & 0xFF);
    text.push_back(c >= 0x20 && c < 0x7F ? c : '?');
  }
  return text;
}

int RunPdbDump(ToolInvocation& call) {
  if (call.args.size() != 1) {
    call.err << "usage: nubrio-tool pdb-dump FILE\n";
    return 2;
  }
  std::u16string path = DevicePathOfHostFile(call.args[0]);
  PalmOpenError error = PalmOpenError::kNone;
  std::unique_ptr<PalmDatabase> opened = MappedPalmDatabase::Open(path.c_str(), 41, &error);
  auto* db = static_cast<MappedPalmDatabase*>(opened.get());
  if (db == nullptr) {
    call.err << "nubrio-tool: cannot open " << call.args[0] << " as a Palm database (error "
             << static_cast<uint32_t>(error);
    // Only this error adds the system's own message; the others are told by their number.
    if (error == PalmOpenError::kCannotOpen) {
      call.err << ": " << DescribeError(platform::GetLastError());
    }
    call.err << ")\n";
    return 1;
  }
  const PalmHeader& header = db->GetHeader();
  call.out << "name=" << header.name << " type=" << FourCcText(header.type)
           << " creator=" << FourCcText(header.creator) << " count=" << db->GetRecordCount() << '\n';
  for (uint16_t i = 0; i < db->GetRecordCount(); ++i) {
    uint32_t offset = 0;
    uint32_t size = 0;
    // Set to zero for each record because the result of GetRecordInfo is ignored: values from the
    // record before cannot show up here.
    uint8_t attributes = 0;
    uint32_t uniqueId = 0;
    (void)db->GetRecordInfo(i, &attributes, &uniqueId);
    call.out << i;
    if (db->GetRecordOffset(i, &offset) && db->GetRecordSize(i, &size)) {
      call.out << " off=" << offset << " size=" << size;
    } else {
      call.out << " unreadable";
    }
    call.out << " attr=" << static_cast<unsigned>(attributes) << " uid=" << uniqueId << '\n';
  }
  return 0;
}

const CommandRegistrar kPdbDump{
    {"pdb-dump", "FILE", "a Palm database's header and record list", &RunPdbDump}};

}  // namespace
}  // namespace nubrio::tool
