/*
 * Holds a script object's members as names and values that share one index. Resolving a name finds
 * or appends the member and gives a reference by index, which reads and writes check against the
 * value count. Names come from a shared layout until that cannot be extended, then from the
 * object's own list and index. Appends go through AppendMemberTo, which charges growth to the heap
 * once there is one; letting the members go refunds it. A heap-owned object that values no longer
 * hold is kept for reuse or deleted.
 */
#include "script/objects/DynamicScriptObject.h"

#include <algorithm>
#include <new>
#include <typeinfo>

#include "script/builtins/StringObject.h"
#include "script/values/ScriptHeap.h"
#include "script/values/ScriptValueStack.h"

namespace nubrio {

namespace {

constexpr std::uint8_t kValuePageShift = 3;  // 8 values a page

// What a member's own name holds besides its characters: a buffer, in two
// blocks.
constexpr std::uint64_t kNameBytes = sizeof(StringSliceBuffer) + 2 * kScriptBlockBytes;

// Room for count items in whole pages of 2^shift.
std::uint64_t RoomFor(std::uint64_t count, std::uint8_t shift) {
  // Rounds up to whole pages: with shift 3, 9 items give (9 + 7) >> 3 = 2 pages, so room for 16.
  return ((count + (1u << shift) - 1) >> shift) << shift;
}

// Objects the heap made that went, kept for the next (scripts run on one
// thread); deleted when the thread ends.
struct KeptDynamicObjects {
  static constexpr std::uint32_t kLimit = 64;
  DynamicScriptObject* objects[kLimit] = {};
  std::uint32_t count = 0;

  ~KeptDynamicObjects() {
    while (count > 0) {
      delete objects[--count];
    }
  }
};

thread_local KeptDynamicObjects tKeptObjects;

}  // namespace

DynamicScriptObject::DynamicScriptObject()
    : m_layout(ScriptObjectLayout::AcquireEmpty()), m_values(kValuePageShift) {}

DynamicScriptObject::DynamicScriptObject(ScriptHeap& heap)
    : m_layout(ScriptObjectLayout::AcquireEmpty()), m_values(kValuePageShift), m_heap(&heap), m_heapOwned(true) {}

DynamicScriptObject* DynamicScriptObject::New(ScriptHeap& heap) {
  if (tKeptObjects.count == 0) {
    return new (std::nothrow) DynamicScriptObject(heap);
  }
  DynamicScriptObject* object = tKeptObjects.objects[--tKeptObjects.count];
  // ClearMembers left the object without members or charge, so only the heap and the serial are
  // renewed. The new serial tells this use from the earlier one at the same address.
  object->m_heap = &heap;
  object->TakeNewSerial();
  return object;
}

DynamicScriptObject* DynamicScriptObject::NewConstructor() {
  auto* object = new (std::nothrow) DynamicScriptObject();
  if (object != nullptr) {
    // The heap pointer is still null here; Notify or SetValue supplies it later. The callable mark
    // also stops Notify from putting this object among the kept ones.
    object->m_callable = true;
    object->m_heapOwned = true;
  }
  return object;
}

DynamicScriptObject::~DynamicScriptObject() {
  ReleaseMembers();
  if (m_layout != nullptr) {
    m_layout->Release();
  }
}

void DynamicScriptObject::ReleaseMembers() {
  // A released value may be the last hold on another object, whose own
  // release may reach back here; the lists are emptied first.
  const std::uint32_t count = m_values.Count();
  TypedPagedArray<ScriptValue> values(kValuePageShift);
  values.MoveFrom(m_values);
  ForgetNames();
  m_names.Clear();
  RefundMembers();
  if (m_heap != nullptr) {
    for (std::uint32_t i = 0; i < count; ++i) {
      m_heap->Release(values.At(i));
    }
    if (!m_heapOwned && count > 0) {
      m_heap->NoteMembersLetGo();
    }
  }
}

void DynamicScriptObject::ClearMembers() {
  for (std::uint32_t i = 0; i < m_values.Count(); ++i) {
    ScriptValue value = m_values.At(i);
    // The slot is emptied before its value is released, so code the release reaches does not find
    // a value here that was already let go.
    m_values.At(i) = ScriptValue::Empty();
    if (m_heap != nullptr) {
      m_heap->Release(value);
    }
  }
  m_values.SetCount(0);
  ForgetNames();
  // The lists' room stays allocated but uncharged while the object is idle; GetHeldBytes counts it
  // again at the next append.
  RefundMembers();
}

void DynamicScriptObject::ForgetNames() {
  // An object of a layout has no names of its own.
  if (m_layout == nullptr) {
    m_names.RemoveAll();
    m_index.Clear();
  }
  // An object already on the empty layout stays there. One that kept its own names goes back to a
  // layout here, so its next members can be shared again.
  if (m_layout == nullptr || m_layout->Count() > 0) {
    ScriptObjectLayout* empty = ScriptObjectLayout::AcquireEmpty();
    if (m_layout != nullptr) {
      m_layout->Release();
    }
    m_layout = empty;
  }
}

bool DynamicScriptObject::KeepNamesItself() {
  const std::uint32_t count = m_values.Count();
  if (!m_names.Reserve(count)) {
    return false;
  }
  std::uint64_t nameBytes = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    m_names.At(i) = m_layout->Name(i);
    // A layout's name was counted by its characters alone. Now each counts its own buffer too, so
    // a 5-character name counts kNameBytes + 10. The append that follows charges the difference to
    // the heap.
    nameBytes += kNameBytes + std::uint64_t{m_layout->Name(i).Length()} * sizeof(char16_t);
  }
  m_index.Rebuild(m_names, count);
  m_layout->Release();
  m_layout = nullptr;
  m_nameBytes = nameBytes;
  return true;
}

void DynamicScriptObject::RefundMembers() {
  if (m_heap != nullptr && m_chargedBytes > 0) {
    m_heap->GetAccount().Refund(m_chargedBytes);
  }
  m_chargedBytes = 0;
  m_nameBytes = 0;
}

// The exact type is compared, since a derived class may override resolution and the promise would
// then not hold.
bool DynamicScriptObject::HasStableResolution() const { return typeid(*this) == typeid(DynamicScriptObject); }

std::int32_t DynamicScriptObject::GetPlainMemberIndex(const MemberRef& reference) const {
  return typeid(*this) == typeid(DynamicScriptObject) ? MemberOf(reference) : -1;
}

ScriptObjectKind DynamicScriptObject::GetKind(const MemberRef& /*reference*/) { return ScriptObjectKind::kDynamic; }

ScriptErrorCode DynamicScriptObject::ResolveMember(const ScriptName& name, MemberRef& reference, bool create) {
  if (!reference.NamesObjectItself()) {
    return ScriptErrorCode::kMemberUnknown;
  }
  if (m_callable) {
    // The callable form resolves nothing but its own call entry. The index stays -1 and the code
    // alone marks the entry, a form CallMethod accepts.
    if (name.Code() != kSelfNameCode) {
      return ScriptErrorCode::kMemberUnknown;
    }
    reference.object = this;
    reference.code = kSelfNameCode;
    return ScriptErrorCode::kNone;
  }
  std::int32_t index = FindMember(name.View());
  if (index < 0) {
    if (!create) {
      return ScriptErrorCode::kMemberUnknown;
    }
    // GetValue fails on an empty slot, so a member created here can be read before its first
    // assignment only with m_keepUndefined set.
    const ScriptValue start = m_keepUndefined ? ScriptValue::Undefined() : ScriptValue::Empty();
    if (!AppendMember(name.View(), nullptr, start)) {
      return ScriptErrorCode::kNoMemory;
    }
    index = static_cast<std::int32_t>(m_values.Count() - 1);
  }
  reference = {this, index, 0, 1};
  return ScriptErrorCode::kNone;
}

ScriptErrorCode DynamicScriptObject::GetMemberByIndex(std::uint32_t /*context*/, std::uint32_t index,
                                                      const MemberRef& /*current*/, MemberRef& member,
                                                      StringSlice& name, std::uint8_t /*flag*/) {
  if (index >= m_values.Count()) {
    return ScriptErrorCode::kMemberUnknown;
  }
  name = GetMemberName(index);
  member = {this, static_cast<std::int32_t>(index), 0, 1};
  return ScriptErrorCode::kNone;
}

// Object(x): nothing, an integer or undefined makes a new object; an object
// is its own answer; a text is wrapped in a String object.
ScriptErrorCode DynamicScriptObject::CallMethod(const MemberRef& reference, std::uint32_t argumentCount,
                                                ScriptValueStack& stack, ScriptValue& result) {
  if (!m_callable || !(reference.NamesObjectItself() || reference.code == kSelfNameCode)) {
    return ScriptErrorCode::kInvalidType;
  }
  if (argumentCount > 1) {
    return ScriptErrorCode::kBadParameterCount;
  }
  ScriptHeap& heap = stack.Heap();
  ScriptValue argument;
  if (argumentCount == 1) {
    const ScriptErrorCode error = heap.Dereference(stack.Argument(1, 0), argument);
    if (IsError(error)) {
      return error;
    }
  }
  ScriptValue made;
  ScriptErrorCode error = ScriptErrorCode::kNone;
  switch (argument.Kind()) {
    case ScriptTag::kObject:
      heap.AddRef(argument, made);
      break;
    case ScriptTag::kString: {
      const StringCell* text = heap.GetStringCell(argument);
      error = text != nullptr ? StringObject::NewInstance(heap, text->text, made) : ScriptErrorCode::kBadHeapState;
      break;
    }
    case ScriptTag::kBoolean:
    case ScriptTag::kNumber:
      error = ScriptErrorCode::kNotImplemented;
      break;
    default:
      error = heap.NewDynamicObject(made);
      break;
  }
  // Released on success and failure alike, once made has its own hold. The result is written only
  // on success.
  heap.Release(argument);
  if (!IsError(error)) {
    heap.Move(made, result);
  }
  return error;
}

ScriptErrorCode DynamicScriptObject::SetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue value) {
  const std::int32_t index = MemberOf(reference);
  if (index < 0) {
    return ScriptErrorCode::kBadMemberCode;
  }
  if (m_heap == nullptr) {
    m_heap = &heap;
  }
  ScriptValue copy;
  // The new value is held before the old one is released, so assigning a member its own value
  // cannot drop the last hold. The slot is also rewritten before the release, which may reach back
  // into this object.
  heap.AddRef(value, copy);
  ScriptValue old = m_values.At(static_cast<std::uint32_t>(index));
  m_values.At(static_cast<std::uint32_t>(index)) = copy;
  heap.Release(old);
  return ScriptErrorCode::kNone;
}

ScriptErrorCode DynamicScriptObject::GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                                              std::uint32_t /*wantedTag*/) {
  const std::int32_t index = MemberOf(reference);
  if (index < 0) {
    return ScriptErrorCode::kBadMemberCode;
  }
  const ScriptValue slot = m_values.At(static_cast<std::uint32_t>(index));
  // Checked before value is touched, so a failed read leaves the caller's value as it was.
  if (slot.IsEmpty()) {
    return ScriptErrorCode::kCannotGetValue;
  }
  heap.Release(value);
  heap.AddRef(slot, value);
  return ScriptErrorCode::kNone;
}

void DynamicScriptObject::Notify(ScriptNotification event, ScriptHeap& heap) {
  if (event == ScriptNotification::kReferenced) {
    m_heap = &heap;
    return;
  }
  // An embedded object belongs to its owner and keeps its members when values let go of it.
  if (!m_heapOwned) {
    return;
  }
  // New hands kept objects out as plain ones, so a derived class or the callable form must not be
  // kept.
  if (typeid(*this) == typeid(DynamicScriptObject) && !m_callable &&
      tKeptObjects.count < KeptDynamicObjects::kLimit) {
    ClearMembers();
    // New does not reset this flag, so it has to be cleared here.
    m_keepUndefined = false;
    tKeptObjects.objects[tKeptObjects.count++] = this;
    return;
  }
  delete this;
}

bool DynamicScriptObject::VisitHeldValues(ScriptValueVisitor& visitor) {
  if (!m_heapOwned) {
    return false;
  }
  for (std::uint32_t i = 0; i < m_values.Count(); ++i) {
    visitor.Visit(m_values.Get(i));
  }
  return true;
}

void DynamicScriptObject::ReleaseHeldValues() { ReleaseMembers(); }

bool DynamicScriptObject::AddMember(std::u16string_view name) {
  if (FindMember(name) >= 0) {
    return true;
  }
  return AppendMember(name, nullptr, ScriptValue::Undefined());
}

bool DynamicScriptObject::AddMember(const StringSlice& name) {
  return FindMember(name.View()) >= 0 || AppendMember(name.View(), &name, ScriptValue::Undefined());
}

bool DynamicScriptObject::AddNewMember(const StringSlice& name, ScriptValue value) {
  if (m_heap == nullptr) {
    return false;
  }
  ScriptValue copy;
  // The hold taken here passes to the member list on success and is given back if the append
  // fails.
  m_heap->AddRef(value, copy);
  if (!AppendMember(name.View(), &name, copy)) {
    m_heap->Release(copy);
    return false;
  }
  return true;
}

std::int32_t DynamicScriptObject::FindMember(std::u16string_view name) const {
  return m_layout != nullptr ? m_layout->Find(name) : m_index.Find(name, m_names, m_values.Count());
}

std::int32_t DynamicScriptObject::MemberOf(const MemberRef& reference) const {
  // A nonzero code marks a call entry, not a member. The range check also turns away an old index
  // once the members have been released and the count has shrunk.
  if (reference.code != 0 || reference.index < 0 ||
      static_cast<std::uint32_t>(reference.index) >= m_values.Count()) {
    return -1;
  }
  return reference.index;
}

std::uint64_t DynamicScriptObject::GetHeldBytes(std::uint32_t count, std::uint64_t indexBytes) const {
  const std::uint64_t names = m_layout != nullptr
                                  ? m_names.Allocated()
                                  : std::max<std::uint64_t>(m_names.Allocated(), RoomFor(count, m_names.PageShift()));
  // Room already allocated counts even when count needs less, so a reused object pays for the
  // pages it kept. The name being added is not in m_nameBytes yet; the caller adds it.
  const std::uint64_t values = std::max<std::uint64_t>(m_values.Allocated(), RoomFor(count, kValuePageShift));
  return ScriptPagedBytes(names, sizeof(StringSlice), m_names.PageShift()) +
         ScriptPagedBytes(values, sizeof(ScriptValue), kValuePageShift) + indexBytes + m_nameBytes;
}

// The name's characters are shared with the slice given, else copied when
// a list of names must hold them. What the members hold grows by the name
// and, when they start them, new pages and a larger index: the growth is
// charged to the heap's budget, and refused past it. An object whose
// layout cannot grow by the name keeps its names itself from then on.
bool DynamicScriptObject::AppendMember(std::u16string_view name, const StringSlice* shared, ScriptValue value) {
  ScriptObjectLayout* next = m_layout != nullptr ? m_layout->Extended(name, shared) : nullptr;
  if (m_layout != nullptr && next == nullptr && !KeepNamesItself()) {
    return false;
  }
  return AppendMemberTo(next, name, shared, value);
}

std::int32_t DynamicScriptObject::GrowToLayout(std::uint64_t serial) {
  ScriptObjectLayout* next = m_layout != nullptr && !m_callable ? m_layout->ExtensionOfSerial(serial) : nullptr;
  if (next == nullptr) {
    return -1;
  }
  const ScriptValue start = m_keepUndefined ? ScriptValue::Undefined() : ScriptValue::Empty();
  // The extension holds the layout's names and one more, so the layout's count is the new name's
  // index: after 2 names, index 2.
  if (!AppendMemberTo(next, next->Name(m_layout->Count()).View(), nullptr, start)) {
    return -1;
  }
  return static_cast<std::int32_t>(m_values.Count() - 1);
}

bool DynamicScriptObject::AppendMemberTo(ScriptObjectLayout* next, std::u16string_view name,
                                         const StringSlice* shared, ScriptValue value) {
  const std::uint32_t index = m_values.Count();
  const std::uint64_t nameBytes = (next != nullptr ? 0 : kNameBytes) + std::uint64_t{name.size()} * sizeof(char16_t);
  const std::uint64_t indexBytes = next != nullptr ? 0 : m_index.GetHeldBytesAfterAdding(index + 1);
  const std::uint64_t held = GetHeldBytes(index + 1, indexBytes) + nameBytes;
  // Only what exceeds the earlier charge is new: the 2nd to 8th values fit the first page and add
  // no value bytes. An object that grew before it had a heap is charged for all it holds at its
  // next append.
  const std::uint64_t growth = held > m_chargedBytes ? held - m_chargedBytes : 0;
  // The value is appended last, so a failure here leaves the member count unchanged. On false the
  // caller still owns the hold on value.
  if ((m_heap != nullptr && !m_heap->HasRoom(growth)) || (next == nullptr && !m_names.Reserve(index + 1)) ||
      m_values.Append(value) == TypedPagedArray<ScriptValue>::kNoIndex) {
    if (next != nullptr) {
      next->Release();
    }
    return false;
  }
  if (next == nullptr) {
    m_names.At(index) = shared != nullptr ? *shared : StringSlice(name);
    // A length that differs means the name's characters could not be stored. The value just
    // appended is taken off again, so that names and values stay in step.
    if (m_names.Get(index).Length() != name.size()) {
      m_names.At(index).Release();
      m_values.SetCount(index);
      return false;
    }
  }
  m_nameBytes += nameBytes;
  if (m_heap != nullptr) {
    m_heap->GetAccount().Charge(growth);
    m_chargedBytes += growth;
  }
  if (next != nullptr) {
    m_layout->Release();
    m_layout = next;
  } else if (!m_index.Add(index, m_names)) {
    // Lookups walk the names until the index can be built again.
    m_index.Clear();
  }
  return true;
}

}  // namespace nubrio
