#pragma once

#include <cstdint>
#include <span>

#include "database/engine/DatabaseError.h"

namespace nubrio {

class Database;

// Fills an empty database from the image of a file's record 0. Every count
// is held against the bytes left before anything is made for it (a table
// takes at least 3 bytes, a column 2, a text 1, a row 1 and one more for
// each column past the eighth), so a hostile image costs memory in
// proportion to its size; a file text number past the texts is refused.
// Texts that are equal share one pooled text. On failure the database
// keeps what was read so far.
[[nodiscard]] DatabaseLoadError ReadDatabaseImage(std::span<const std::uint8_t> record, Database& database);

}  // namespace nubrio
