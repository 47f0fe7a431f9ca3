#pragma once

// ReadingHistory: the index entries the reader has looked up, kept in the
// table "nubrio_history" of the database "oeb:database?name=nubrio_history"
// (columns "ent", the entry's ordinal in its index, "tab", the index's
// "tableid=" number, and "book", the book's URL: its device path
// percent-encoded, one form whichever way the entry was opened), oldest
// first, at most 100 rows; a repeated visit moves its row to the end. As a
// table source it shows the rows with their display index counting from
// the newest (1), and each row yields the entry's headword, its formatted
// text, the index's title and the URL of its place in the book. The
// database opens on first use and is saved by Close; every failure leaves
// the history as it was and yields empty texts.

#include <array>
#include <cstdint>

#include "book/document/BookIndexTable.h"
#include "book/document/Document.h"
#include "core/containers/RefCounted.h"
#include "core/text/StringSlice.h"
#include "database/rows/TableSource.h"

namespace nubrio {

class Database;
class DatabaseTable;
class DocumentManager;

class ReadingHistory final : public TableSource {
 public:
  static constexpr std::uint32_t kTypeCode = 224;
  static constexpr std::uint32_t kMaxRows = 100;
  static constexpr char16_t kTableName[] = u"nubrio_history";
  static constexpr char16_t kDatabaseUrl[] = u"oeb:database?name=nubrio_history";

  // The texts a row yields (GetText modes).
  enum class TextMode : std::uint32_t { kHeadword = 0, kFormatted = 1, kTableTitle = 2 };

  explicit ReadingHistory(DocumentManager* manager) : m_manager(manager) {}

  // 0 when the table is ready, 1 when it cannot be.
  [[nodiscard]] std::uint32_t Open();
  // Keeps the history in this database (loaded elsewhere) in place of the
  // one its URL names; 0 when the table is ready.
  [[nodiscard]] std::uint32_t OpenIn(RefPtr<Document> database);
  // The entry of the book at that device path (decoded, as the look-ups
  // and Format give it).
  void AddEntry(const StringSlice& bookPath, std::uint32_t table, std::uint32_t entry);
  // Drops the table and makes it again, empty.
  void Clear();
  // Saves the database when it was opened.
  void Close();
  [[nodiscard]] bool IsOpen() const { return m_open; }

  [[nodiscard]] std::uint32_t GetRowCount();
  // The row's place among the rows from 0, oldest first; -1 for a mark.
  [[nodiscard]] std::int32_t GetRowOrdinal(const RowPosition& position);
  [[nodiscard]] RowPosition CursorAt(std::uint32_t ordinal);
  // The newest row is 1; -1 for a cursor outside the rows.
  [[nodiscard]] std::int32_t GetDisplayIndex(const RowPosition& position);
  // The row's three cells; false for a mark or a closed history.
  [[nodiscard]] bool GetRowValues(const RowPosition& position, std::uint32_t& entry, std::uint32_t& table,
                                  StringSlice& book);
  void GetRowText(const RowPosition& position, StringSlice& text, TextMode mode);
  // The book's URL with "##-pos" and the entry's text position; empty
  // when the entry has none or its book does not open.
  void GetEntryUrl(const RowPosition& position, StringSlice& url);
  // Passes the text to the open database, as its title: the window that
  // shows the database names it so. Nothing while the history is closed.
  void SetFilterText(const StringSlice& text);

  // Table source.
  [[nodiscard]] RowPosition Previous(const RowPosition& position) override;
  [[nodiscard]] RowPosition Next(const RowPosition& position) override;
  void GetText(const RowPosition& position, StringSlice& text) override {
    GetRowText(position, text, TextMode::kHeadword);
  }
  void GetFormatted(const RowPosition& position, StringSlice& text) override {
    GetRowText(position, text, TextMode::kFormatted);
  }
  [[nodiscard]] std::uint32_t GetIcon(const RowPosition& /*position*/) override { return kNoIcon; }
  void GetShortId(const RowPosition& position, StringSlice& text) override;
  [[nodiscard]] std::uint32_t Ordinal(const RowPosition& position) override;
  [[nodiscard]] RowPosition FromOrdinal(std::uint32_t ordinal) override;
  [[nodiscard]] std::uint32_t Count() override { return GetRowCount(); }
  [[nodiscard]] std::uint32_t IndexOf(const RowPosition& position) override;

 private:
  ~ReadingHistory() override;

  struct Columns {
    std::int32_t entry = -1;
    std::int32_t table = -1;
    std::int32_t book = -1;
  };
  [[nodiscard]] DatabaseTable* GetTable() const;
  // The three columns with their types; false when any is missing or of
  // another type.
  [[nodiscard]] bool FindColumns(Columns& columns) const;
  [[nodiscard]] bool IsRowCursor(const RowPosition& position) const;
  // The index table of the row's book, through the cache.
  [[nodiscard]] BookIndexTable* OpenRowTable(const RowPosition& position, std::uint32_t& entry);
  [[nodiscard]] BookIndexTable* Remember(RefPtr<BookIndexTable> table);

  static constexpr std::size_t kCacheSize = 4;

  bool m_open = false;
  RefPtr<Document> m_database;
  DocumentManager* m_manager;
  std::int32_t m_table = -1;
  std::array<RefPtr<BookIndexTable>, kCacheSize> m_cache;
  std::size_t m_cachePosition = kCacheSize - 1;
};

}  // namespace nubrio
