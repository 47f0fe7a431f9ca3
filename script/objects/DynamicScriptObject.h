#pragma once

// DynamicScriptObject: the script object whose members are made at run time
// by assignment. The global object, the objects that "new" and "Object"
// make, and every host site are dynamic objects. Member names are matched
// exactly, case and all; members are numbered from 0 in the order they were
// made. Objects of few members share their names with the objects whose
// members were made alike (ScriptObjectLayout); an object of more keeps
// them itself, with an index.

#include <cstdint>
#include <string_view>

#include "core/containers/TypedPagedArray.h"
#include "core/text/StringSliceArray.h"
#include "script/objects/MemberIndex.h"
#include "script/objects/ScriptObject.h"
#include "script/objects/ScriptObjectLayout.h"

namespace nubrio {

class DynamicScriptObject : public ScriptObject {
 public:
  // The form embedded in another class (a host site): owned by its owner.
  DynamicScriptObject();
  // The form the heap makes: it lives as long as values hold it.
  explicit DynamicScriptObject(ScriptHeap& heap);
  // An object of that form, one kept from those that went when there is
  // one (objects are made and let go of at every step of some scripts);
  // null when memory runs out.
  [[nodiscard]] static DynamicScriptObject* New(ScriptHeap& heap);
  // The callable form: the global "Object", whose call entry (the object
  // itself, or code 318 for "new") makes new dynamic objects.
  [[nodiscard]] static DynamicScriptObject* NewConstructor();
  ~DynamicScriptObject() override;

  [[nodiscard]] ScriptObjectKind GetKind(const MemberRef& reference) override;
  // Members are only ever added while the object lives, and names match
  // exactly: true for this class itself.
  [[nodiscard]] bool HasStableResolution() const override;
  [[nodiscard]] std::int32_t GetPlainMemberIndex(const MemberRef& reference) const override;
  ScriptErrorCode ResolveMember(const ScriptName& name, MemberRef& reference, bool create) override;
  ScriptErrorCode GetMemberByIndex(std::uint32_t context, std::uint32_t index, const MemberRef& current,
                                   MemberRef& member, StringSlice& name, std::uint8_t flag) override;
  ScriptErrorCode CallMethod(const MemberRef& reference, std::uint32_t argumentCount, ScriptValueStack& stack,
                             ScriptValue& result) override;
  ScriptErrorCode SetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue value) override;
  ScriptErrorCode GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                           std::uint32_t wantedTag) override;
  void Notify(ScriptNotification event, ScriptHeap& heap) override;
  // The members' values, of an object the heap owns.
  [[nodiscard]] bool VisitHeldValues(ScriptValueVisitor& visitor) override;
  void ReleaseHeldValues() override;

  // Releases every member value and forgets the members.
  void ReleaseMembers();
  // The same for an object no value holds any more, keeping the lists'
  // room for its next use.
  void ClearMembers();
  // A member of that name holding undefined, unless it exists; false when
  // memory runs out (no half member is left).
  [[nodiscard]] bool AddMember(std::u16string_view name);
  // The same, sharing the name's characters (a compiled program's literal).
  [[nodiscard]] bool AddMember(const StringSlice& name);
  // A new member of that name holding a copy of the value, even when one of
  // that name exists: the newer one is the one names find. False when
  // memory runs out.
  [[nodiscard]] bool AddNewMember(const StringSlice& name, ScriptValue value);
  // The member's index, -1 when there is none.
  [[nodiscard]] std::int32_t FindMember(std::u16string_view name) const;
  [[nodiscard]] std::uint32_t GetMemberCount() const { return m_values.Count(); }
  [[nodiscard]] const StringSlice& GetMemberName(std::uint32_t index) const {
    return m_layout != nullptr ? m_layout->Name(index) : m_names.Get(index);
  }
  [[nodiscard]] ScriptValue GetMemberValue(std::uint32_t index) const { return m_values.Get(index); }
  // The member its layout's extension of that serial adds, made as
  // resolution makes a missing one; its index, or -1 when the object's
  // layout has no such extension or memory runs out (the object is as it
  // was).
  [[nodiscard]] std::int32_t GrowToLayout(std::uint64_t serial);
  // The layout the object's names are, null when it keeps them itself.
  [[nodiscard]] const ScriptObjectLayout* GetLayout() const { return m_layout; }
  // Members made by resolution start undefined rather than empty (reading an
  // empty member is an error).
  void SetKeepUndefined(bool keep) { m_keepUndefined = keep; }
  [[nodiscard]] ScriptHeap* GetHeap() const { return m_heap; }

 protected:
  // The member index a reference names, -1 when it names none of this
  // object's members.
  [[nodiscard]] std::int32_t MemberOf(const MemberRef& reference) const;

 private:
  [[nodiscard]] bool AppendMember(std::u16string_view name, const StringSlice* shared, ScriptValue value);
  // The same, moving to the layout given (held; let go on failure), null
  // when the object keeps its names itself.
  [[nodiscard]] bool AppendMemberTo(ScriptObjectLayout* next, std::u16string_view name, const StringSlice* shared,
                                    ScriptValue value);
  // The names of the layout copied into the object's own list and index;
  // false when memory runs out (the object keeps its layout).
  [[nodiscard]] bool KeepNamesItself();
  // Back to the layout of no members, the names' lists emptied (keeping
  // their room).
  void ForgetNames();
  // What count members hold, with an index of indexBytes: the lists' whole
  // pages, the index and the names' buffers.
  [[nodiscard]] std::uint64_t GetHeldBytes(std::uint32_t count, std::uint64_t indexBytes) const;
  // Gives back to the heap's budget what the members were charged.
  void RefundMembers();

  // The names: a layout's, or the object's own when m_layout is null.
  ScriptObjectLayout* m_layout = nullptr;
  StringSliceArray m_names;
  TypedPagedArray<ScriptValue> m_values;
  MemberIndex m_index;
  bool m_keepUndefined = false;
  bool m_callable = false;
  ScriptHeap* m_heap = nullptr;
  bool m_heapOwned = false;
  std::uint64_t m_chargedBytes = 0;
  // What the members' names hold.
  std::uint64_t m_nameBytes = 0;
};

}  // namespace nubrio
