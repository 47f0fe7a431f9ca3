#include "script/values/ScriptHeap.h"

#include <utility>

#include "script/objects/DynamicScriptObject.h"
#include "script/objects/ScriptObject.h"

namespace nubrio {

namespace {

constexpr char16_t kConstantText[] = u"truefalseundefinednull0NaNInfinity";
constexpr std::uint32_t kConstantLength = 34;

}  // namespace

ScriptHeap::ScriptHeap() {
  m_account.Adopt(new ScriptMemoryAccount());
  // The conversions' texts are slices of one constant; without it they
  // answer kNoMemory.
  (void)m_constants.AttachChars(kConstantText, kConstantLength);
}

ScriptHeap::~ScriptHeap() {
  m_destroying = true;
  LetGoOfObjects();
}

// Each object still held is told once, when its last cell is cleared. Telling
// it may free or make values (a dying dynamic object releases its members),
// so the walk repeats until no cell holds an object.
void ScriptHeap::LetGoOfObjects() {
  bool found = true;
  while (found) {
    found = false;
    for (std::uint32_t i = 0; i < m_objects.Count(); ++i) {
      ObjectCell& cell = m_objects.At(i);
      ScriptObject* object = std::exchange(cell.ref.object, nullptr);
      if (object == nullptr) {
        continue;
      }
      found = true;
      if (UncountHolder(*object)) {
        TellLetGo(*object);
      }
    }
  }
}

// A cell from the tag's free list (the last freed), else a new one at the
// end of its pool; count 1, payload zero. kNoCell when memory runs out.
std::uint32_t ScriptHeap::AllocateCell(ScriptTag tag) {
  const auto t = static_cast<std::uint32_t>(tag);
  std::uint32_t index = m_freeHeads[t];
  const bool reused = index != kNoCell;
  if (!reused) {
    switch (tag) {
      case ScriptTag::kBoolean: index = AppendCell(m_booleans); break;
      case ScriptTag::kNumber: index = AppendCell(m_numbers); break;
      case ScriptTag::kObject: index = AppendCell(m_objects); break;
      case ScriptTag::kInteger: index = AppendCell(m_integers); break;
      default: index = AppendCell(m_strings); break;
    }
    if (index == kNoCell) {
      return kNoCell;
    }
  }
  const ScriptValue value = ScriptValue::Make(tag, index);
  std::uint32_t* count = CountOf(value);
  if (reused) {
    m_freeHeads[t] = *count == kNoCell ? kNoCell : *count & ~kFreeMark;
  }
  switch (tag) {
    case ScriptTag::kBoolean: *CellOf<BooleanCell>(value) = BooleanCell(); break;
    case ScriptTag::kNumber: *CellOf<NumberCell>(value) = NumberCell(); break;
    case ScriptTag::kObject: *CellOf<ObjectCell>(value) = ObjectCell(); break;
    case ScriptTag::kInteger: *CellOf<IntegerCell>(value) = IntegerCell(); break;
    default: CellOf<StringCell>(value)->text.Release(); break;
  }
  *count = 1;
  ++m_liveCounts[t];
  return index;
}

ScriptErrorCode ScriptHeap::NewValue(ScriptTag tag, ScriptValue& value) {
  value = ScriptValue::Empty();
  if (!ScriptValue::Make(tag, 0).HasCell()) {
    return ScriptErrorCode::kBadHeapState;
  }
  const std::uint32_t index = AllocateCell(tag);
  if (index == kNoCell) {
    return ScriptErrorCode::kNoMemory;
  }
  value = ScriptValue::Make(tag, index);
  return ScriptErrorCode::kNone;
}

ScriptErrorCode ScriptHeap::NewString(const StringSlice& text, ScriptValue& value) {
  const ScriptErrorCode error = NewValue(ScriptTag::kString, value);
  if (!IsError(error)) {
    CellOf<StringCell>(value)->text = text;
    m_textUnits += text.Length();
  }
  return error;
}

ScriptErrorCode ScriptHeap::AppendText(ScriptValue value, const StringSlice& text) {
  StringCell* cell = CellOf<StringCell>(value);
  if (cell == nullptr) {
    return ScriptErrorCode::kBadHeapState;
  }
  const std::uint32_t before = cell->text.Length();
  const char16_t* const data = cell->text.Data();
  if (!HasRoomForText(text.Length()) || !cell->text.AppendGrowing(text)) {
    return ScriptErrorCode::kNoMemory;
  }
  // A text that had to move was copied whole.
  ChargeWork(text.Length() + (cell->text.Data() != data ? before : 0));
  m_textUnits += text.Length();
  return ScriptErrorCode::kNone;
}

void ScriptHeap::SetText(ScriptValue value, StringSlice text) {
  if (StringCell* cell = CellOf<StringCell>(value)) {
    m_textUnits = m_textUnits - cell->text.Length() + text.Length();
    cell->text = std::move(text);
  }
}

ScriptErrorCode ScriptHeap::NewString(std::u16string_view text, ScriptValue& value) {
  StringSlice copy(text);
  if (copy.Length() != text.size()) {
    value = ScriptValue::Empty();
    return ScriptErrorCode::kNoMemory;
  }
  return NewString(copy, value);
}

ScriptErrorCode ScriptHeap::NewObject(ScriptObject* object, ScriptValue& value) {
  MemberRef reference;
  reference.object = object;
  return NewReference(reference, value);
}

// Every member access and name makes one: the cell is taken as NewPlain
// takes a plain one, without asking its tag again at every step.
ScriptErrorCode ScriptHeap::NewReference(const MemberRef& reference, ScriptValue& value) {
  constexpr auto t = static_cast<std::uint32_t>(ScriptTag::kObject);
  std::uint32_t index = m_freeHeads[t];
  if (index != kNoCell) {
    const std::uint32_t next = m_objects.At(index).count;
    m_freeHeads[t] = next == kNoCell ? kNoCell : next & ~kFreeMark;
  } else {
    index = AppendCell(m_objects);
    if (index == kNoCell) {
      value = ScriptValue::Empty();
      return ScriptErrorCode::kNoMemory;
    }
  }
  ObjectCell& cell = m_objects.At(index);
  cell.count = 1;
  cell.ref = reference;
  cell.ref.object = nullptr;
  ++m_liveCounts[t];
  value = ScriptValue::Make(ScriptTag::kObject, index);
  HoldObject(cell, reference.object);
  return ScriptErrorCode::kNone;
}

ScriptErrorCode ScriptHeap::NewDynamicObject(ScriptValue& value) {
  value = ScriptValue::Empty();
  DynamicScriptObject* object = DynamicScriptObject::New(*this);
  if (object == nullptr) {
    return ScriptErrorCode::kNoMemory;
  }
  const ScriptErrorCode error = NewObject(object, value);
  if (IsError(error)) {
    delete object;
  }
  return error;
}

void ScriptHeap::HoldObject(ObjectCell& cell, ScriptObject* object) {
  cell.ref.object = object;
  if (object != nullptr) {
    CountHolder(*object);
    object->m_valueHeap = this;
    object->Notify(ScriptNotification::kReferenced, *this);
  }
}

void ScriptHeap::CountHolder(ScriptObject& object) {
  if (object.m_valueCells++ == 0) {
    m_account->Charge(kObjectBytes);
  }
}

// True when no cell holds the object any more.
bool ScriptHeap::UncountHolder(ScriptObject& object) {
  if (object.m_valueCells == 0 || --object.m_valueCells != 0) {
    return false;
  }
  m_account->Refund(kObjectBytes);
  return true;
}

void ScriptHeap::Move(ScriptValue& source, ScriptValue& target) {
  if (&source == &target) {
    return;
  }
  if (source == target) {
    // Two references on one cell: the target keeps its own.
    Release(source);
    return;
  }
  Release(target);
  target = source;
  source = ScriptValue::Empty();
}

// The cell goes on its free list before its object hears of it: the object
// may release or make values itself (a dynamic object releases its
// members), and must find the pools whole.
void ScriptHeap::ReleaseCell(ScriptValue released) {
  std::uint32_t* count = CountOf(released);
  if (count == nullptr || !IsLiveCount(*count)) {
    return;  // no cell, or a stale handle of a free cell
  }
  const auto t = static_cast<std::uint32_t>(released.Tag());
  if (--m_liveCounts[t] == 0) {
    m_poolMayIdle = true;
  }
  if (--*count != 0) {
    return;
  }
  if (released.Is(ScriptTag::kObject) || released.Is(ScriptTag::kString)) {
    FreeCell(released.Tag(), released.Index());
    return;
  }
  // A plain cell holds nothing to let go of: it goes on its free list,
  // and its pool is emptied once no reference to it is left.
  *count = m_freeHeads[t] == kNoCell ? kNoCell : m_freeHeads[t] | kFreeMark;
  m_freeHeads[t] = released.Index();
  if (m_liveCounts[t] == 0 && m_releaseDepth == 0 && !m_destroying) {
    EmptyPool(t);
  }
}

void ScriptHeap::FreeCell(ScriptTag tag, std::uint32_t index) {
  const auto t = static_cast<std::uint32_t>(tag);
  const ScriptValue value = ScriptValue::Make(tag, index);
  ScriptObject* unreferenced = nullptr;
  StringSlice text;
  if (tag == ScriptTag::kObject) {
    ObjectCell& cell = *CellOf<ObjectCell>(value);
    ScriptObject* object = std::exchange(cell.ref, MemberRef()).object;
    if (object != nullptr && UncountHolder(*object)) {
      unreferenced = object;
    }
  } else if (tag == ScriptTag::kString) {
    text = std::move(CellOf<StringCell>(value)->text);
    m_textUnits -= text.Length();
  }
  *CountOf(value) = m_freeHeads[t] == kNoCell ? kNoCell : m_freeHeads[t] | kFreeMark;
  m_freeHeads[t] = index;
  // Only a pool that just lost its last reference, or one an object let go
  // of while it was told, can have become idle.
  if (unreferenced != nullptr) {
    TellLetGo(*unreferenced);
    if (m_poolMayIdle) {
      EmptyIdlePools();
    }
  } else if (m_liveCounts[t] == 0 && m_releaseDepth == 0 && !m_destroying) {
    EmptyPool(t);
  }
}

void ScriptHeap::TellLetGo(ScriptObject& object) {
  object.m_nextLetGo = m_letGo;
  object.m_waitsToBeTold = true;
  m_letGo = &object;
  if (m_releaseDepth > 0) {
    return;  // the object being told now is told first
  }
  ++m_releaseDepth;
  while (m_letGo != nullptr) {
    ScriptObject& next = *m_letGo;
    m_letGo = next.m_nextLetGo;
    next.m_nextLetGo = nullptr;
    next.m_waitsToBeTold = false;
    // An object that a cell took again while it waited is not let go.
    if (next.m_valueCells == 0) {
      if (m_destroying) {
        next.m_valueHeap = nullptr;  // it may outlive the heap
      }
      next.Notify(ScriptNotification::kUnreferenced, *this);
    }
  }
  --m_releaseDepth;
}

void ScriptHeap::ForgetLetGo(ScriptObject& object) {
  ScriptObject** link = &m_letGo;
  while (*link != nullptr && *link != &object) {
    link = &(*link)->m_nextLetGo;
  }
  if (*link == &object) {
    *link = object.m_nextLetGo;
  }
  object.m_nextLetGo = nullptr;
  object.m_waitsToBeTold = false;
}

void ScriptHeap::EmptyIdlePools() {
  if (m_releaseDepth > 0 || m_destroying) {
    return;
  }
  m_poolMayIdle = false;
  for (std::uint32_t t = 0; t < kCellTagCount; ++t) {
    if (m_liveCounts[t] == 0 && m_freeHeads[t] != kNoCell) {
      EmptyPool(t);
    }
  }
}

void ScriptHeap::EmptyPool(std::uint32_t t) {
  switch (static_cast<ScriptTag>(t)) {
    case ScriptTag::kBoolean: EmptyCells(m_booleans); break;
    case ScriptTag::kNumber: EmptyCells(m_numbers); break;
    case ScriptTag::kObject: EmptyCells(m_objects); break;
    case ScriptTag::kInteger: EmptyCells(m_integers); break;
    default: EmptyCells(m_strings); break;
  }
  m_freeHeads[t] = kNoCell;
}

void ScriptHeap::ReplaceObject(ScriptObject* old, ScriptObject* replacement) {
  if (old == nullptr || old == replacement) {
    return;
  }
  std::uint32_t moved = 0;
  for (std::uint32_t i = 0; i < m_objects.Count(); ++i) {
    ObjectCell& cell = m_objects.At(i);
    if (cell.ref.object == old) {
      cell.ref.object = replacement;
      ++moved;
    }
  }
  for (std::uint32_t i = 0; i < moved; ++i) {
    (void)UncountHolder(*old);
    if (replacement != nullptr) {
      CountHolder(*replacement);
    }
  }
  if (moved > 0 && replacement != nullptr) {
    replacement->m_valueHeap = this;
    replacement->Notify(ScriptNotification::kReferenced, *this);
  }
}

std::uint32_t ScriptHeap::GetLiveCount(ScriptTag tag) const {
  const auto t = static_cast<std::uint32_t>(tag);
  return t < kCellTagCount ? m_liveCounts[t] : 0;
}

std::uint32_t ScriptHeap::GetPoolCount(ScriptTag tag) const {
  switch (tag) {
    case ScriptTag::kBoolean: return m_booleans.Count();
    case ScriptTag::kNumber: return m_numbers.Count();
    case ScriptTag::kObject: return m_objects.Count();
    case ScriptTag::kInteger: return m_integers.Count();
    case ScriptTag::kString: return m_strings.Count();
    default: return 0;
  }
}

}  // namespace nubrio
