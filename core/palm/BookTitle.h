#pragma once

#include "core/text/TextString.h"

namespace nubrio {

// The title of a book file: the database name (code page 1252) of a
// "BOOK"/"XELO" or "TEXt"/"REAd" database, replaced for a "BOOK"/"XELO"
// book by the full name its record 0 carries. False for other files.
[[nodiscard]] bool ReadBookTitle(const TextString& path, TextString& title);

}  // namespace nubrio
