#pragma once

// Temporary files of the reader ("vrt" names in the temporary folder) and
// deletion by wildcard.

#include <cstdint>

#include "core/text/TextString.h"

namespace nubrio {

// Makes a unique file in the temporary folder and writes its path; with an
// extension, the name's three-letter extension becomes it. When the buffer
// (capacity characters with the terminator) is too small, the file is
// deleted, capacity becomes the length + 9 and the result is false.
[[nodiscard]] bool MakeTempFileName(char16_t* buffer, uint32_t* capacity, const char16_t* extension);
// Deletes the reader's temporary files ("vrt*.tmp"); run at start.
void CleanTempFiles();
// Deletes every file of folder that matches pattern.
void DeleteMatching(const TextString& folder, const TextString& pattern);
void DeleteMatchingPath(const TextString& pathWithPattern);

}  // namespace nubrio
