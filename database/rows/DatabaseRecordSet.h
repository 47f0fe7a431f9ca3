#pragma once

// DatabaseRecordSet: a cursor over one table of a Database, which scripts
// walk as a record set ("[Object RecordSet]") and lists read as a row
// source. It holds a reference to the database and a use of the table, so
// the table can be neither dropped nor changed in its columns while the
// record set lives. Its position is a row index or one of the marks of
// RowPosition; a new record set stands before the first row. The script
// face is in DatabaseRecordSetScript.cpp.

#include <cstdint>
#include <string_view>

#include "core/containers/RefCounted.h"
#include "core/system/RandomGenerator.h"
#include "database/engine/Database.h"
#include "database/rows/TableSource.h"
#include "script/objects/ScriptHeldReference.h"
#include "script/objects/ScriptObject.h"

namespace nubrio {

class DatabaseRecordSet final : public TableSource, public ScriptObject {
 public:
  DatabaseRecordSet(Database& database, std::int32_t table);

  [[nodiscard]] DatabaseTable& GetTable() const { return *m_database->GetTable(m_tableIndex); }
  [[nodiscard]] Database& GetDatabase() const { return *m_database; }
  [[nodiscard]] std::uint32_t GetPosition() const { return m_position; }
  void SetPosition(std::uint32_t position) { m_position = position; }
  // The position is a live row of the table.
  [[nodiscard]] bool IsOnRow() const { return GetTable().IsLiveRow(m_position); }
  [[nodiscard]] bool IsBof() const { return m_position == RowPosition::kBeforeStart; }
  // At the end, or at any index at or past the rows (before the start too).
  [[nodiscard]] bool IsEof() const;

  void MoveNext() { m_position = Next(RowPosition::At(m_position)).Get(); }
  void MovePrevious() { m_position = Previous(RowPosition::At(m_position)).Get(); }
  void MoveFirst() { m_position = Next(RowPosition::BeforeStart()).Get(); }
  void MoveLast() { m_position = Previous(RowPosition::AtEnd()).Get(); }
  // The first live row after a random one, wrapping to the first.
  void MoveRandom();
  void SeedRandom(std::uint32_t seed) { m_random.SetSeed(seed); }
  // Appends a row of defaults and stands on it; false when memory runs out.
  [[nodiscard]] bool AddNew();
  // Deletes the live row the record set stands on and moves to the next;
  // false when it stands on none.
  [[nodiscard]] bool Delete();

  // Remembers the search and moves to the first row whose cell of the
  // column equals the text (string columns) or the number (number
  // columns); the new position, kAtEnd when none matches. An unknown
  // column answers kAtEnd and changes nothing.
  [[nodiscard]] std::uint32_t FindFirst(std::u16string_view column, const StringSlice& text,
                                        std::uint32_t number);
  // The next row after the position that matches the search.
  std::uint32_t FindNext();

  // TableSource.
  [[nodiscard]] RowPosition Previous(const RowPosition& position) override;
  [[nodiscard]] RowPosition Next(const RowPosition& position) override;
  void GetText(const RowPosition& position, StringSlice& text) override;
  void GetFormatted(const RowPosition& position, StringSlice& text) override;
  [[nodiscard]] std::uint32_t GetIcon(const RowPosition& position) override;
  void GetShortId(const RowPosition& position, StringSlice& text) override;
  [[nodiscard]] bool GetTableName(StringSlice& name, bool next) override;
  void GetTitle(StringSlice& title) override;
  [[nodiscard]] std::uint32_t Ordinal(const RowPosition& position) override;
  [[nodiscard]] RowPosition FromOrdinal(std::uint32_t ordinal) override;
  [[nodiscard]] std::uint32_t Count() override { return GetTable().LiveRowCount(); }
  [[nodiscard]] std::uint32_t IndexOf(const RowPosition& position) override;

  // Script object.
  ScriptErrorCode ResolveMember(const ScriptName& name, MemberRef& reference, bool create) override;
  ScriptErrorCode CallMethod(const MemberRef& reference, std::uint32_t argumentCount, ScriptValueStack& stack,
                             ScriptValue& result) override;
  ScriptErrorCode SetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue value) override;
  ScriptErrorCode GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                           std::uint32_t wantedTag) override;
  void Notify(ScriptNotification event, ScriptHeap& heap) override;

 private:
  ~DatabaseRecordSet() override;

  // The text of a string column named name in the row, when it holds one.
  [[nodiscard]] bool NamedText(std::uint32_t row, std::u16string_view name, StringSlice& text) const;
  ScriptErrorCode RunFindFirst(std::uint32_t argumentCount, ScriptValueStack& stack, ScriptValue& result);

  std::int32_t m_tableIndex;
  RefPtr<Database> m_database;
  std::uint32_t m_position = RowPosition::kBeforeStart;
  ScriptHeldReference m_scriptHold;
  std::int32_t m_findColumn = TableAccess::kNoColumn;
  StringSlice m_findText;
  std::uint32_t m_findNumber = 0;
  RandomGenerator m_random;
};

}  // namespace nubrio
