/*
 * Turns command-line words into databases and UTF-16 text, translating host file names to device
 * paths on the way.
 */
#include "tools/nubrio-tool/DatabaseArgument.h"

#include <ostream>

#include "core/system/ParsedUrl.h"
#include "tools/nubrio-tool/HostFileArgument.h"
#include "tools/nubrio-tool/ToolText.h"

namespace nubrio::tool {

RefPtr<Database> OpenDatabaseArgument(const std::string& file, ToolInvocation& call) {
  const std::u16string path = DevicePathOfHostFile(file);
  // Starts as the cannot-open code, so an empty path, which never reaches OpenDatabaseFile, still
  // prints a meaningful error.
  DatabaseLoadError error = DatabaseLoadError::kCannotOpen;
  RefPtr<Database> database;
  database.Adopt(path.empty() ? nullptr : OpenDatabaseFile(path.c_str(), &error));
  if (!database) {
    call.out << "error " << static_cast<uint32_t>(error) << '\n';
  }
  return database;
}

RefPtr<Database> NewDatabaseArgument(const std::string& file) {
  RefPtr<Database> database;
  database.Adopt(new Database);
  ParsedUrl url;
  if (url.Parse(StringSlice(DevicePathOfHostFile(file)), false)) {
    database->SetUrl(url);
  }
  return database;
}

std::u16string Utf16FromUtf8(std::string_view utf8) {
  const TextString text = TextFromUtf8(utf8);
  StringSlice slice;
  // An empty text skips the assignment and gives an empty string. A failed conversion gives one
  // too, so callers cannot tell them apart.
  if (!text.IsViewEmpty() && !slice.AssignString(text)) {
    return {};
  }
  return std::u16string(slice.View());
}

}  // namespace nubrio::tool
