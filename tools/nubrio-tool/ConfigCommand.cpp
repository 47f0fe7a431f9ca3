// nubrio-tool config dump: the configuration file read as it is, every
// header field by offset ("?" for a field an older, shorter header does not
// hold) and every category in record order.
#include <iomanip>
#include <ostream>
#include <sstream>

#include "book/sidefile/GlobalConfigFile.h"
#include "core/stream/ByteOrder.h"
#include "tools/nubrio-tool/BookText.h"
#include "tools/nubrio-tool/FileArgument.h"
#include "tools/nubrio-tool/HostFileArgument.h"
#include "tools/nubrio-tool/SideFileArguments.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

constexpr uint32_t kHeader = TaggedRecordStore::kRecordZero;

// The text a field names, "-" when it names none.
std::string LinkedText(GlobalConfigFile& config, const LayoutField& field) {
  // The field does not hold the text itself but the id of the record that does, so two lookups are
  // needed, and either one failing gives "-".
  uint32_t id = TaggedRecordStore::kNoRecord;
  if (config.GetU32(kHeader, field.offset, &id, kTagGpar) != StoreStatus::kDone) {
    return "-";
  }
  uint32_t length = 0;
  const uint8_t* bytes = config.LockRecord(id, &length, kTagData);
  if (bytes == nullptr) {
    return "-";
  }
  // Two bytes make one unit, so an odd last byte is dropped: a length of 7 gives 3 units.
  std::u16string units(length / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i) {
    // Raw texts store the low byte first, the others the high byte first: "A" is 41 00 in the one
    // and 00 41 in the other.
    units[i] = static_cast<char16_t>(field.kind == FieldKind::kRawText ? ReadLittleEndian16(bytes + 2 * i)
                                                                        : ReadBigEndian16(bytes + 2 * i));
  }
  return '"' + Utf16ToUtf8(units.data(), units.size()) + '"';
}

std::string FieldValue(GlobalConfigFile& config, const LayoutField& field) {
  uint32_t length = 0;
  const uint8_t* header = config.LockRecord(kHeader, &length, kTagGpar);
  // The whole field has to lie inside the header: offset 10 with width 4 needs a length of at
  // least 14. This check comes before any byte of the field is read.
  if (header == nullptr || length < uint32_t{field.offset} + field.width) {
    return "?";
  }
  const uint8_t* at = header + field.offset;
  std::ostringstream value;
  switch (field.kind) {
    case FieldKind::kByte:
      // Without the cast the byte would print as a character.
      value << static_cast<unsigned>(*at);
      break;
    case FieldKind::kColor:
      value << static_cast<unsigned>(at[0]) << ',' << static_cast<unsigned>(at[1]) << ','
            << static_cast<unsigned>(at[2]);
      break;
    case FieldKind::kKeys:
      for (uint32_t i = 0; i < field.width; ++i) {
        value << (i > 0 ? "," : "") << static_cast<unsigned>(at[i]);
      }
      break;
    case FieldKind::kSlot:
      for (uint32_t i = 0; i < field.width; ++i) {
        // The bytes run together as two hex digits each, so 0A FF gives "0aff". The width has to
        // be set for every byte, as it lasts for one output only.
        value << std::hex << std::setw(2) << std::setfill('0') << static_cast<unsigned>(at[i]);
      }
      break;
    case FieldKind::kText:
    case FieldKind::kRawText:
      // LinkedText looks the field up again by its offset, so the locked header bytes are not used
      // past this point.
      return LinkedText(config, field);
    default:
      // Any other kind is read as four bytes, high byte first: 00 00 01 00 prints 256.
      value << ReadBigEndian32(at);
      break;
  }
  return value.str();
}

// NextCategory takes no id, so config itself keeps the place in the walk. A category that cannot
// be read is left out and the walk goes on.
void DumpCategories(ToolInvocation& call, GlobalConfigFile& config) {
  for (uint32_t id = config.FirstCategory(); id != TaggedRecordStore::kNoRecord; id = config.NextCategory()) {
    std::u16string name;
    if (config.ReadCategory(id, name) == StoreStatus::kDone) {
      call.out << "category=\"" << Utf16ToUtf8(name.data(), name.size()) << "\"\n";
    }
  }
}

int RunConfig(ToolInvocation& call) {
  if (call.args.size() != 2 || call.args[0] != "dump") {
    call.err << "usage: nubrio-tool config dump FILE\n";
    return 2;
  }
  if (!CheckFileArgument(call.args[1], kOpenedFileLimit, call.err)) {
    return 1;
  }
  // Shown as it is: a dump neither mends, upgrades nor makes the file.
  std::u16string path = DevicePathOfHostFile(call.args[1]);
  GlobalConfigFile config;
  // An empty path is refused before Open is tried, and an Open that answers 0 counts only if there
  // is a database behind it.
  if (path.empty() || config.Open(TextString(path.c_str()), true) != 0 || config.GetDatabase() == nullptr) {
    call.err << "nubrio-tool: " << call.args[1] << " is no configuration file the reader can read as it is\n";
    return 1;
  }
  // Each line is "offset=value" in the order of the layout; a field that cannot be shown still
  // gets its line, with "?" or "-".
  for (const LayoutField& field : ConfigHeaderLayout()) {
    call.out << field.offset << '=' << FieldValue(config, field) << '\n';
  }
  DumpCategories(call, config);
  return 0;
}

const CommandRegistrar kConfig{
    {"config", "dump FILE", "every field and category of a configuration file", &RunConfig}};

}  // namespace
}  // namespace nubrio::tool
