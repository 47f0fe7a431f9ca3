#pragma once

// RecordSetField: one field of a record set's entry as an object
// ("[Object RecordSetField]"), made by the record set's Fields method at
// the entry it stood on then. Indexing it selects a value of the field
// (Value selects the first); a selected value gives its text and, for
// fields that number places, its anchor and URL; Count tells how many
// values the entry has. It holds its record set through a script value,
// so the record set lives at least as long as its fields.

#include <cstdint>
#include <string_view>

#include "book/index/IndexCursor.h"
#include "database/query/QueryCursor.h"
#include "script/objects/ScriptObject.h"

namespace nubrio {

class RecordSet;

class RecordSetField final : public IndexCursor, public ScriptObject {
 public:
  static constexpr std::u16string_view kPropertyText = u"[Object RecordSetProperty]";
  static constexpr std::u16string_view kFieldText = u"[Object RecordSetField]";

  // A new field object at the record set's entry, as a value in result.
  static ScriptErrorCode Create(RecordSet& owner, ScriptHeap& heap, std::uint32_t code, ScriptValue& result);

  ScriptErrorCode ResolveMember(const ScriptName& name, MemberRef& reference, bool create) override;
  ScriptErrorCode CallMethod(const MemberRef& reference, std::uint32_t argumentCount, ScriptValueStack& stack,
                             ScriptValue& result) override;
  ScriptErrorCode GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                           std::uint32_t wantedTag) override;
  void Notify(ScriptNotification event, ScriptHeap& heap) override;

 private:
  RecordSetField(RecordSet& owner, ScriptHeap& heap, std::uint32_t code);
  ~RecordSetField() override;

  ScriptErrorCode GetSelected(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value);

  RecordSet& m_owner;
  ScriptHeap& m_heap;
  ScriptValue m_ownerValue;  // keeps the record set alive
  std::uint32_t m_code;
  QueryCursor m_cursor;
};

}  // namespace nubrio
