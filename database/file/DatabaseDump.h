#pragma once

// The text form of a whole database, for the command-line tool, the tests
// and the fuzz targets: what a save would write, line by line.
//   database NAME tables=T pool=P
//   table NAME columns=K rows=R
//   column C NAME TYPE            (string, uint, ubyte, pooled)
//   row I NAME=VALUE...           (texts quoted, '"' and '\' escaped; null)
//   text I "TEXT" uses=U          (the pooled texts as the file numbers them)
// Names and texts are UTF-8; rows and columns are numbered as the file
// numbers them, live ones only.

#include <string>

#include "core/text/StringSlice.h"

namespace nubrio {

class Database;

[[nodiscard]] std::string DumpDatabase(const Database& database);

// UTF-16 as UTF-8, and a text as the dump shows it: in double quotes, with
// '"' and '\' escaped.
[[nodiscard]] std::string DumpUtf8(std::u16string_view text);
[[nodiscard]] std::string DumpQuoted(std::u16string_view text);

}  // namespace nubrio
