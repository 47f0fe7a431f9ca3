#pragma once

// A database file named on the command line, for the db-* commands.

#include <string>
#include <string_view>

#include "core/containers/RefCounted.h"
#include "database/engine/Database.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {

// The database the file holds; null after printing "error CODE" (11: the
// file does not open) when it does not load.
[[nodiscard]] RefPtr<Database> OpenDatabaseArgument(const std::string& file, ToolInvocation& call);
// A new empty database that saves to the file, named after it.
[[nodiscard]] RefPtr<Database> NewDatabaseArgument(const std::string& file);

[[nodiscard]] std::u16string Utf16FromUtf8(std::string_view utf8);

}  // namespace nubrio::tool
