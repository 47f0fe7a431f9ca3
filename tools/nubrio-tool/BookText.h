#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "book/decode/BookReader.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {

// UTF-16 units as UTF-8 (empty when they cannot be converted).
[[nodiscard]] std::string Utf16ToUtf8(const char16_t* units, size_t count);

// Opens a host file as a book read in UTF-16; reports on err and returns
// null when it is not one. A book with an unsupported record size opens,
// with a warning on err.
[[nodiscard]] std::unique_ptr<BookReader> OpenHostBook(const std::string& hostPath, std::ostream& err);

}  // namespace nubrio::tool
