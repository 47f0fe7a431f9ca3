/*
 * Walks the tables and writes the columns and live rows of each, then the pooled texts under the
 * numbers PoolNumbering gives them. Names and texts all go through DumpUtf8, so the result is
 * UTF-8 throughout. The database is only read, and an empty string is returned when the numbering
 * cannot be built.
 */
#include "database/file/DatabaseDump.h"

#include "core/encoding/Encoding.h"
#include "database/engine/Database.h"
#include "database/file/PoolNumbering.h"

namespace nubrio {

namespace {

const char* TypeName(CellType type) {
  switch (type) {
    case CellType::kString:
      return "string";
    case CellType::kUInt:
      return "uint";
    case CellType::kUByte:
      return "ubyte";
    default:
      return "pooled";
  }
}

// Appends the pieces one after the other (gcc 12 warns falsely about
// temporaries joined with +).
template <class... Pieces>
void Append(std::string& out, const Pieces&... pieces) {
  (out.append(pieces), ...);
}

void DumpTable(const DatabaseTable& table, std::string& out) {
  Append(out, "table ", DumpUtf8(table.Name().View()), " columns=", std::to_string(table.UsedColumnCount()),
         " rows=", std::to_string(table.LiveRowCount()), "\n");
  // Counts used columns rather than slots: with slots 0 and 2 used and slot 1 free, slot 2 is
  // written as column 1.
  std::uint32_t position = 0;
  for (std::int32_t c = table.FirstColumn(); c != TableAccess::kNoColumn; c = table.NextColumn(c)) {
    Append(out, "column ", std::to_string(position++), " ", DumpUtf8(table.ColumnName(c).View()), " ",
           TypeName(table.ColumnType(c)), "\n");
  }
  std::uint32_t ordinal = 0;
  for (std::uint32_t row = table.FirstRow(); row != TableAccess::kNoRow; row = table.NextRow(row)) {
    Append(out, "row ", std::to_string(ordinal++));
    for (std::int32_t c = table.FirstColumn(); c != TableAccess::kNoColumn; c = table.NextColumn(c)) {
      Append(out, " ", DumpUtf8(table.ColumnName(c).View()), "=");
      // A cell past the seventh column is never null, so one without a value is written as 0 or
      // "".
      if (table.IsNull(row, c)) {
        out += "null";
      } else if (table.IsNumberColumn(c)) {
        out += std::to_string(table.GetNumber(row, c));
      } else {
        out += DumpQuoted(table.GetString(row, c).View());
      }
    }
    out += "\n";
  }
}

}  // namespace

std::string DumpUtf8(std::u16string_view text) {
  const std::span<const std::uint8_t> units(reinterpret_cast<const std::uint8_t*>(text.data()),
                                            text.size() * sizeof(char16_t));
  // The first call has no output and only asks for the size, so its result is ignored; the second
  // fills a string of that many bytes.
  std::size_t size = 0;
  (void)ConvertToUtf8(units, kCodePageUtf16, nullptr, size);
  std::string utf8(size, '\0');
  if (size > 0 && !ConvertToUtf8(units, kCodePageUtf16, reinterpret_cast<std::uint8_t*>(utf8.data()), size)) {
    return {};
  }
  return utf8;
}

std::string DumpQuoted(std::u16string_view text) {
  std::string quoted = "\"";
  // Comparing single bytes is enough, since the bytes of a multi-byte UTF-8 character are all 0x80
  // or above.
  for (const char c : DumpUtf8(text)) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
    }
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string DumpDatabase(const Database& database) {
  PoolNumbering numbering;
  if (!numbering.Build(database)) {
    return {};
  }
  std::string out;
  Append(out, "database ", DumpUtf8(database.GetName().View()),
         " tables=", std::to_string(database.TableCount()), " pool=", std::to_string(numbering.Count()),
         "\n");
  for (std::int32_t t = database.FirstTable(); t != DatabaseEngine::kNoTable; t = database.NextTable(t)) {
    DumpTable(*database.GetTable(t), out);
  }
  const DatabaseStringPool& pool = database.Pool();
  for (std::uint32_t n = 0; n < numbering.Count(); ++n) {
    // A number without a pool index still gets its line, with an empty text, so the lines match
    // the pool= count.
    const std::uint32_t index = numbering.PoolIndexOf(n);
    const std::u16string_view text =
        index == PoolNumbering::kNone ? std::u16string_view() : pool.Text(index).View();
    Append(out, "text ", std::to_string(n), " ", DumpQuoted(text),
           " uses=", std::to_string(numbering.UsesOf(n)), "\n");
  }
  return out;
}

}  // namespace nubrio
