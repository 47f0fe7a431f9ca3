#pragma once

// The errors the database reports to scripts, numbered as their texts
// ("Database ERROR 01: ...") number them, and the codes of loading a
// database file.

#include <cstdint>
#include <string_view>

namespace nubrio {

enum class DatabaseError : std::uint32_t {
  kNone = 0,
  kTableExists = 1,  // or no memory to create it
  kTableNotFound = 2,
  kTableLocked = 3,
  kCannotSave = 4,
  kNoMemory = 5,
  kColumnNotFound = 6,
  kColumnTypeDiffers = 7,
};

// The text scripts see; empty for kNone.
[[nodiscard]] std::u16string_view DatabaseErrorText(DatabaseError error);

enum class DatabaseLoadError : std::uint32_t {
  kNone = 0,
  kNotImage = 10,  // not a database image, or one that ends early or does not parse
  kCannotOpen = 11,
  kNoMemory = 12,  // a table, column or row cannot be made
  kNewerVersion = 13,
  kCannotLoad = 14,  // no record 0, one of 12 bytes or less, or a database that holds tables
};

}  // namespace nubrio
