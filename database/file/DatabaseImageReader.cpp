/*
 * Loads a database from the bytes of one record: ReadDatabaseImage checks the fixed header, then
 * ImageLoader reads the body in a single forward pass. The order is fixed: database name, all
 * tables with their columns and empty rows, the pooled texts, and last the cells of all tables,
 * which need both the rows and the pool numbers. BodyReader keeps the one read position and checks
 * lengths and counts against the bytes left. The first failure ends the load, and tables made by
 * then stay in the database.
 */
#include "database/file/DatabaseImageReader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "book/decode/TrailingEntries.h"
#include "core/containers/TypedPagedArray.h"
#include "core/encoding/Encoding.h"
#include "core/stream/ByteOrder.h"
#include "database/engine/Database.h"
#include "database/file/DatabaseImageFormat.h"

namespace nubrio {

namespace {

// The least a table can take: one byte each for the length of its name, its column count and its
// row count. A column needs two, for the length of its name and its type.
constexpr std::uint64_t kTableBytes = 3;
constexpr std::uint64_t kColumnBytes = 2;
constexpr std::uint32_t kMaskedColumns = 8;

// Numbers and texts read from a span, each asking for its bytes first.
class BodyReader {
 public:
  BodyReader(std::span<const std::uint8_t> bytes, std::size_t at) : m_bytes(bytes), m_at(at) {}

  [[nodiscard]] std::uint64_t Left() const { return m_bytes.size() - m_at; }

  [[nodiscard]] bool Number(std::uint32_t& value) {
    const std::size_t used = DecodeVarint(m_bytes.subspan(m_at), value);
    m_at += used;
    return used > 0;
  }

  // A count of items that each take at least itemBytes of what is left.
  [[nodiscard]] bool Count(std::uint32_t& count, std::uint64_t itemBytes) {
    // The product is formed in 64 bits, so a huge count cannot wrap around and pass. Callers can
    // then allocate by count without going beyond what the record could hold.
    return Number(count) && count * itemBytes <= Left();
  }

  // The text as UTF-16 units, valid until the next text is read.
  [[nodiscard]] bool Text(std::u16string_view& text) {
    std::uint32_t length = 0;
    if (!Number(length) || length > Left()) {
      return false;
    }
    // Two bytes of UTF-16 per UTF-8 byte are enough: one byte gives at most one unit, and a
    // four-byte character gives two. size counts bytes, and after the conversion it tells how many
    // were written.
    std::size_t size = std::size_t{length} * 2;
    if (size > m_unitCapacity * 2) {
      m_units.reset(new (std::nothrow) char16_t[length]);
      m_unitCapacity = m_units != nullptr ? length : 0;
      if (m_units == nullptr) {
        m_outOfMemory = true;
        return false;
      }
    }
    // An empty text skips the conversion, as m_units may still be null.
    if (length > 0 &&
        !ConvertUtf8Text(m_bytes.subspan(m_at, length), kCodePageUtf16, m_units.get(), size, nullptr)) {
      return false;
    }
    text = std::u16string_view(m_units.get(), length > 0 ? size / 2 : 0);
    m_at += length;
    return true;
  }

  [[nodiscard]] DatabaseLoadError Failure() const {
    return m_outOfMemory ? DatabaseLoadError::kNoMemory : DatabaseLoadError::kNotImage;
  }

 private:
  std::span<const std::uint8_t> m_bytes;
  std::size_t m_at;
  std::unique_ptr<char16_t[]> m_units;
  std::size_t m_unitCapacity = 0;
  bool m_outOfMemory = false;
};

// What ReadTable learns about a table and ReadRows needs once the pool has been read.
struct TableShape {
  std::int32_t table = 0;
  std::uint32_t columns = 0;
  std::uint32_t rows = 0;
};

class ImageLoader {
 public:
  ImageLoader(std::span<const std::uint8_t> record, std::size_t bodyOffset, Database& database)
      : m_body(record, bodyOffset), m_database(database) {}

  [[nodiscard]] DatabaseLoadError Run() {
    std::u16string_view name;
    std::uint32_t tableCount = 0;
    if (!m_body.Text(name)) {
      return m_body.Failure();
    }
    if (!m_database.SetName(StringSlice(name))) {
      return DatabaseLoadError::kNoMemory;
    }
    if (!m_body.Count(tableCount, kTableBytes)) {
      return m_body.Failure();
    }
    std::unique_ptr<TableShape[]> shapes(new (std::nothrow)
                                             TableShape[std::max<std::uint32_t>(tableCount, 1)]);
    if (shapes == nullptr) {
      return DatabaseLoadError::kNoMemory;
    }
    // Runs on over all tables, so that many tables cannot together claim more rows than the record
    // has bytes for.
    std::uint64_t rowBytes = 0;
    for (std::uint32_t t = 0; t < tableCount; ++t) {
      if (const DatabaseLoadError error = ReadTable(shapes[t], rowBytes); error != DatabaseLoadError::kNone) {
        return error;
      }
    }
    if (const DatabaseLoadError error = ReadPool(); error != DatabaseLoadError::kNone) {
      return error;
    }
    for (std::uint32_t t = 0; t < tableCount; ++t) {
      if (const DatabaseLoadError error = ReadRows(shapes[t]); error != DatabaseLoadError::kNone) {
        return error;
      }
    }
    return DatabaseLoadError::kNone;
  }

 private:
  // A row takes its mask and a cell of each column past the eighth.
  [[nodiscard]] DatabaseLoadError ReadTable(TableShape& shape, std::uint64_t& rowBytes) {
    std::u16string_view text;
    if (!m_body.Text(text)) {
      return m_body.Failure();
    }
    shape.table = m_database.CreateTable(StringSlice(text));
    if (shape.table == DatabaseEngine::kNoTable) {
      return DatabaseLoadError::kNoMemory;
    }
    if (!m_body.Count(shape.columns, kColumnBytes) || !m_body.Number(shape.rows)) {
      return m_body.Failure();
    }
    // With 10 columns and 100 rows this adds 100 * (1 + 10 - 8) = 300 bytes; with 3 columns, 100 *
    // (1 + 3 - 3) = 100. The check comes before AddNew, so an impossible row count is refused
    // before any row of this table is made.
    rowBytes += std::uint64_t{shape.rows} * (1 + shape.columns - std::min(shape.columns, kMaskedColumns));
    if (rowBytes > m_body.Left()) {
      return DatabaseLoadError::kNotImage;
    }
    DatabaseTable& table = *m_database.GetTable(shape.table);
    for (std::uint32_t c = 0; c < shape.columns; ++c) {
      std::uint32_t type = 0;
      if (!m_body.Text(text)) {
        return m_body.Failure();
      }
      const StringSlice columnName(text);
      if (!m_body.Number(type)) {
        return m_body.Failure();
      }
      // In a new table column c must land in slot c, because ReadRows uses the file's column
      // numbers as slots.
      if (table.AddField(columnName, type) != static_cast<std::int32_t>(c)) {
        return DatabaseLoadError::kNoMemory;
      }
    }
    // The rows are made without values; ReadRows later addresses them as 0 to rows - 1, and a
    // masked cell stays as AddNew left it.
    for (std::uint32_t r = 0; r < shape.rows; ++r) {
      if (table.AddNew() == TableAccess::kNoRow) {
        return DatabaseLoadError::kNoMemory;
      }
    }
    return DatabaseLoadError::kNone;
  }

  // File texts map to pool indexes: equal texts become one pooled text.
  [[nodiscard]] DatabaseLoadError ReadPool() {
    std::uint32_t count = 0;
    if (!m_body.Count(count, 1)) {
      return m_body.Failure();
    }
    if (!m_poolIndexes.Reserve(count)) {
      return DatabaseLoadError::kNoMemory;
    }
    for (std::uint32_t n = 0; n < count; ++n) {
      std::u16string_view text;
      if (!m_body.Text(text)) {
        return m_body.Failure();
      }
      const std::uint32_t index = m_database.Pool().Intern(text, true);
      if (index == DatabaseStringPool::kNone) {
        return DatabaseLoadError::kNoMemory;
      }
      m_poolIndexes.At(n) = index;
    }
    return DatabaseLoadError::kNone;
  }

  [[nodiscard]] DatabaseLoadError ReadRows(const TableShape& shape) {
    DatabaseTable& table = *m_database.GetTable(shape.table);
    for (std::uint32_t row = 0; row < shape.rows; ++row) {
      std::uint32_t mask = 0;
      if (!m_body.Number(mask)) {
        return m_body.Failure();
      }
      for (std::uint32_t c = 0; c < shape.columns; ++c) {
        // A set bit means the file holds no cell here: mask 5 skips columns 0 and 2. Testing c
        // first also keeps the shift below 8.
        if (c < kMaskedColumns && (mask >> c & 1) != 0) {
          continue;
        }
        if (const DatabaseLoadError error = ReadCell(table, row, static_cast<std::int32_t>(c));
            error != DatabaseLoadError::kNone) {
          return error;
        }
      }
    }
    return DatabaseLoadError::kNone;
  }

  [[nodiscard]] DatabaseLoadError ReadCell(DatabaseTable& table, std::uint32_t row, std::int32_t column) {
    if (table.ColumnType(column) == CellType::kString) {
      std::u16string_view text;
      if (!m_body.Text(text)) {
        return m_body.Failure();
      }
      return table.SetString(row, column, text) ? DatabaseLoadError::kNone : DatabaseLoadError::kNoMemory;
    }
    std::uint32_t value = 0;
    if (!m_body.Number(value)) {
      return m_body.Failure();
    }
    if (table.ColumnType(column) != CellType::kPooledString) {
      return table.SetNumber(row, column, value) ? DatabaseLoadError::kNone : DatabaseLoadError::kNoMemory;
    }
    // value is a text number of the file, not a pool index, so it is checked against the number of
    // texts read and then mapped.
    if (value >= m_poolIndexes.Count()) {
      return DatabaseLoadError::kNotImage;
    }
    return table.SetPooledIndex(row, column, m_poolIndexes.Get(value)) ? DatabaseLoadError::kNone
                                                                       : DatabaseLoadError::kNoMemory;
  }

  BodyReader m_body;
  Database& m_database;
  WordArray m_poolIndexes{10};
};

}  // namespace

DatabaseLoadError ReadDatabaseImage(std::span<const std::uint8_t> record, Database& database) {
  // The size test keeps the header reads below within the record. The database must have no tables
  // yet, since loading only adds to it.
  if (database.TableCount() > 0 || record.size() <= kImageHeaderSize) {
    return DatabaseLoadError::kCannotLoad;
  }
  if (std::memcmp(record.data(), kImageMagic, sizeof kImageMagic) != 0) {
    return DatabaseLoadError::kNotImage;
  }
  if (ReadBigEndian32(record.data() + 8) >= kFirstUnknownVersion) {
    return DatabaseLoadError::kNewerVersion;
  }
  const std::uint32_t bodyOffset = ReadBigEndian32(record.data() + 4);
  // Left() subtracts the offset from the size and would wrap if the offset were larger. An offset
  // equal to the size passes here and fails at the first number read.
  if (bodyOffset > record.size()) {
    return DatabaseLoadError::kNotImage;
  }
  ImageLoader loader(record, bodyOffset, database);
  return loader.Run();
}

}  // namespace nubrio
