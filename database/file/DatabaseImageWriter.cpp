/*
 * Serializes a database into one growing byte image. WriteDatabaseImage first numbers the pooled
 * texts, then puts the header, the table headers, the texts and last the rows, so that a pooled
 * cell can be written as the number of a text that stands before it. The table headers and the
 * rows walk tables and columns in the same order, which ties a row's cells to their column
 * descriptions. Write failures gather in the image and are answered once at the end.
 */
#include "database/file/DatabaseImageWriter.h"

#include <algorithm>
#include <vector>

#include "database/engine/Database.h"
#include "database/file/DatabaseImageFormat.h"
#include "database/file/PoolNumbering.h"

namespace nubrio {

namespace {

void WriteTableHeader(const DatabaseTable& table, ImageBytes& image) {
  image.PutText(table.Name().View());
  image.PutNumber(table.UsedColumnCount());
  // Deleted rows are left out of this count because WriteRows skips them; the two must agree for
  // the rows to be counted off.
  image.PutNumber(table.LiveRowCount());
  for (std::int32_t c = table.FirstColumn(); c != TableAccess::kNoColumn; c = table.NextColumn(c)) {
    image.PutText(table.ColumnName(c).View());
    image.PutNumber(static_cast<std::uint32_t>(table.ColumnType(c)));
  }
}

// The used columns with what a row walk needs of each, found once.
struct WrittenColumn {
  const DatabaseColumn* column = nullptr;
  std::uint8_t valueFlag = 0;  // 0: never null
};

// Rows straight from the cells: this walk is most of a save.
void WriteRows(const DatabaseTable& table, const PoolNumbering& numbering, ImageBytes& image) {
  std::vector<WrittenColumn> columns;
  for (std::int32_t c = table.FirstColumn(); c != TableAccess::kNoColumn; c = table.NextColumn(c)) {
    columns.push_back({table.UsedColumn(c), DatabaseTable::ValueFlag(c)});
  }
  const size_t masked = std::min<size_t>(columns.size(), 8);
  for (std::uint32_t row = 0; row < table.RowCount() && image.Ok(); ++row) {
    const std::uint8_t flags = table.RowFlags(row);
    if ((flags & DatabaseTable::kDeletedFlag) != 0) {
      continue;
    }
    // Bit k stands for the k-th used column, not for column number k, and is set when that cell is
    // null. With three nullable columns and only the middle one null, the mask is 2 and two cells
    // follow.
    std::uint32_t mask = 0;
    for (size_t k = 0; k < masked; ++k) {
      mask |= columns[k].valueFlag != 0 && (flags & columns[k].valueFlag) == 0 ? 1u << k : 0;
    }
    image.PutNumber(mask);
    for (const WrittenColumn& written : columns) {
      if (written.valueFlag != 0 && (flags & written.valueFlag) == 0) {
        continue;
      }
      const DatabaseColumn& column = *written.column;
      switch (column.Type()) {
        case CellType::kString:
          image.PutText(column.Text(row).View());
          break;
        case CellType::kPooledString:
          image.PutNumber(numbering.NumberOf(column.Word(row)));
          break;
        default:
          image.PutNumber(column.Word(row));
          break;
      }
    }
  }
}

}  // namespace

bool WriteDatabaseImage(const Database& database, ImageBytes& image) {
  PoolNumbering numbering;
  if (!numbering.Build(database)) {
    return false;
  }
  image.Put(kImageMagic, sizeof kImageMagic);
  image.PutBigEndian32(kImageHeaderSize);
  image.PutBigEndian32(kImageVersion);
  image.PutText(database.GetName().View());
  image.PutNumber(database.TableCount());
  for (std::int32_t t = database.FirstTable(); t != DatabaseEngine::kNoTable; t = database.NextTable(t)) {
    WriteTableHeader(*database.GetTable(t), image);
  }
  image.PutNumber(numbering.Count());
  const DatabaseStringPool& pool = database.Pool();
  for (std::uint32_t n = 0; n < numbering.Count(); ++n) {
    const std::uint32_t index = numbering.PoolIndexOf(n);
    // kNone marks the extra empty text, which has no pool entry to read; it goes out as a length
    // of 0 and no bytes.
    image.PutText(index == PoolNumbering::kNone ? std::u16string_view() : pool.Text(index).View());
  }
  for (std::int32_t t = database.FirstTable(); t != DatabaseEngine::kNoTable; t = database.NextTable(t)) {
    WriteRows(*database.GetTable(t), numbering, image);
  }
  return image.Ok();
}

}  // namespace nubrio
