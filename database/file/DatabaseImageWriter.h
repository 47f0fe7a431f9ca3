#pragma once

#include "database/file/ImageBytes.h"

namespace nubrio {

class Database;

// The whole database as the image its file's record 0 holds: the 12-byte
// header ("DUMP", the body's offset 12, version 1), then the body: the
// name, the table headers, the pooled texts that cells hold, and every
// live row of every table as its null mask and its non-null cells. False
// when memory runs out or a text cannot be written.
[[nodiscard]] bool WriteDatabaseImage(const Database& database, ImageBytes& image);

}  // namespace nubrio
