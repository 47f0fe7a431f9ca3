#include "database/file/DatabaseImageWriter.h"

#include "database/engine/Database.h"
#include "database/file/DatabaseImageFormat.h"
#include "database/file/PoolNumbering.h"

namespace nubrio {

namespace {

void WriteTableHeader(const DatabaseTable& table, ImageBytes& image) {
  image.PutText(table.Name().View());
  image.PutNumber(table.UsedColumnCount());
  image.PutNumber(table.LiveRowCount());
  for (std::int32_t c = table.FirstColumn(); c != TableAccess::kNoColumn; c = table.NextColumn(c)) {
    image.PutText(table.ColumnName(c).View());
    image.PutNumber(static_cast<std::uint32_t>(table.ColumnType(c)));
  }
}

void WriteRows(const DatabaseTable& table, const PoolNumbering& numbering, ImageBytes& image) {
  for (std::uint32_t row = table.FirstRow(); row != TableAccess::kNoRow && image.Ok();
       row = table.NextRow(row)) {
    image.PutNumber(table.NullMask(row));
    for (std::int32_t c = table.FirstColumn(); c != TableAccess::kNoColumn; c = table.NextColumn(c)) {
      if (table.IsNull(row, c)) {
        continue;
      }
      switch (table.ColumnType(c)) {
        case CellType::kString:
          image.PutText(table.GetString(row, c).View());
          break;
        case CellType::kPooledString:
          image.PutNumber(numbering.NumberOf(table.GetPooledIndex(row, c)));
          break;
        default:
          image.PutNumber(table.GetNumber(row, c));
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
    image.PutText(index == PoolNumbering::kNone ? std::u16string_view() : pool.Text(index).View());
  }
  for (std::int32_t t = database.FirstTable(); t != DatabaseEngine::kNoTable; t = database.NextTable(t)) {
    WriteRows(*database.GetTable(t), numbering, image);
  }
  return image.Ok();
}

}  // namespace nubrio
