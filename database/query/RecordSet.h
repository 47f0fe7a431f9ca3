#pragma once

// RecordSet: a script's cursor over the matches of a query on a book's
// index ("[Object RecordSet]"). It moves through the matches, tells its
// ends, finds entries by key and reads the fields of the entry it stands
// on: the headword ("orth"), any field the book's naming index names for
// the index, and any table named "key_table=" + a field name. The heap
// owns it: it deletes itself when the last value that holds it goes.

#include <cstdint>
#include <memory>

#include "book/index/IndexCursor.h"
#include "book/index/IndexLookup.h"
#include "database/query/KeyTableList.h"
#include "database/query/QueryResult.h"
#include "script/objects/ScriptObject.h"

namespace nubrio {

class RecordSet final : public ScriptObject {
 public:
  // Takes the cursor over; the naming table is the book's, when it has one.
  RecordSet(RefPtr<QueryResult> result, QueryCursor&& cursor);

  [[nodiscard]] QueryResult& GetResult() const { return *m_result; }
  [[nodiscard]] QueryCursor& GetCursor() { return m_cursor; }
  [[nodiscard]] BookIndexTable* GetNamingTable() const { return m_naming.Get(); }
  [[nodiscard]] KeyTableList& GetKeyTables() { return m_keyTables; }
  // The entry ordinal the cursor stands on (or a sentinel).
  [[nodiscard]] std::uint32_t GetOrdinal() const;
  [[nodiscard]] bool GetTableName(StringSlice& text) const;
  // The text of tag 5 (a string reference); false when absent.
  [[nodiscard]] bool GetFormatText(StringSlice& text);
  [[nodiscard]] bool GetBookName(StringSlice& text);
  [[nodiscard]] bool GetBookShortName(StringSlice& text);
  // The field code a name stands for (naming index, then key tables).
  [[nodiscard]] bool ResolveField(std::u16string_view name, std::uint32_t& code);
  // "##-posN-tableidT-entryE", then "-subS" and ".V" unless they are -1.
  [[nodiscard]] bool BuildAnchor(StringSlice& text, std::uint32_t position, std::uint32_t sub, std::uint32_t subSub,
                                 std::uint32_t entry) const;

  ScriptErrorCode ResolveMember(const ScriptName& name, MemberRef& reference, bool create) override;
  ScriptErrorCode CallMethod(const MemberRef& reference, std::uint32_t argumentCount, ScriptValueStack& stack,
                             ScriptValue& result) override;
  ScriptErrorCode GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                           std::uint32_t wantedTag) override;
  [[nodiscard]] std::uint32_t QueryOption(std::uint32_t option) override { return option == 0 ? 1 : 0; }
  void Notify(ScriptNotification event, ScriptHeap& heap) override;

 private:
  ~RecordSet() override;

  ScriptErrorCode GetFieldValue(std::uint32_t code, ScriptHeap& heap, ScriptValue& value);
  ScriptErrorCode GetAnchor(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value);
  ScriptErrorCode CallFind(bool restart, std::uint32_t argumentCount, ScriptValueStack& stack, ScriptValue& result);
  ScriptErrorCode CallFields(std::uint32_t argumentCount, ScriptValueStack& stack, ScriptValue& result);
  ScriptErrorCode CallFormatted(ScriptHeap& heap, ScriptValue& result);
  IndexCursor& FieldCursor();

  RefPtr<QueryResult> m_result;
  RefPtr<BookIndexTable> m_naming;
  QueryCursor m_cursor;
  KeyTableList m_keyTables;
  std::unique_ptr<IndexCursor> m_fields;
  std::unique_ptr<IndexLookup> m_lookup;
};

}  // namespace nubrio
