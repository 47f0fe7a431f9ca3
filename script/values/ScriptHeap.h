#pragma once

// ScriptHeap: the one store of script values, shared by every script run.
// Values of tags 0..4 live in reference-counted cells, one pool per tag
// (small integers and whole numbers are held in their handles);
// freed cells go on the tag's free list (last freed, first reused) and a
// tag's pool is emptied as soon as no reference to any of its cells is
// left. The heap converts values between tags, formats numbers as text and
// ties the lifetime of objects to the cells that hold them: an object is
// told when a new cell holds it and when the last one lets it go. The heap
// must outlive every object, scope chain and stack that holds its values.
//
// What the values hold is counted against a memory budget: the cells, the
// characters of the strings they hold, and what objects, their members and
// eval's programs charge. Whatever would make a new cell, build text or add
// a member asks first and fails with kNoMemory past the budget, so a script
// run that grows without end stops with that error.
//
// Reference counts alone never free objects that hold each other (a.b = b;
// b.a = a) once nothing else holds them. The heap looks for such cycles and
// frees them (CollectCycles) each time the object cells in use have doubled
// since it last looked, and before it refuses anything for want of room,
// so a page that drops them keeps working.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "core/containers/RefCounted.h"
#include "core/text/StringSlice.h"
#include "script/objects/MemberRef.h"
#include "script/values/ScriptCellPool.h"
#include "script/values/ScriptCells.h"
#include "script/values/ScriptErrorCode.h"
#include "script/values/ScriptMemoryAccount.h"
#include "script/values/ScriptValue.h"

namespace nubrio {

class ScriptObject;

class ScriptHeap {
 public:
  // What a page's scripts may hold at once, in bytes.
  static constexpr std::uint64_t kDefaultMemoryBudget = std::uint64_t{32} << 20;
  // What an object costs while values hold it.
  static constexpr std::uint64_t kObjectBytes = 256;

  ScriptHeap();
  ScriptHeap(const ScriptHeap&) = delete;
  ScriptHeap& operator=(const ScriptHeap&) = delete;
  // Every object that cells still hold is let go (told it is unreferenced)
  // before the pools are freed.
  ~ScriptHeap();

  // New values with a count of 1. On failure (kNoMemory) value is empty.
  ScriptErrorCode NewValue(ScriptTag tag, ScriptValue& value);
  // The plain values are made inline: operators make one for every result.
  ScriptErrorCode NewBoolean(bool b, ScriptValue& value) {
    return NewPlain<ScriptTag::kBoolean>(m_booleans, static_cast<std::uint8_t>(b ? 1 : 0), value);
  }
  ScriptErrorCode NewNumber(double number, ScriptValue& value) {
    return NewPlain<ScriptTag::kNumber>(m_numbers, number, value);
  }
  ScriptErrorCode NewInteger(std::int32_t integer, ScriptValue& value) {
    if (ScriptValue::HoldsInteger(integer)) {
      value = ScriptValue::SmallInteger(integer);
      return ScriptErrorCode::kNone;
    }
    return NewPlain<ScriptTag::kInteger>(m_integers, integer, value);
  }
  // An operator's number: held in the handle when it is a whole number
  // one holds (but not -0, which only a cell keeps).
  ScriptErrorCode NewNumeric(double number, ScriptValue& value) {
    if (number >= ScriptValue::kMinInteger && number <= ScriptValue::kMaxInteger) {
      const auto whole = static_cast<std::int32_t>(number);
      if (whole == number && (whole != 0 || !std::signbit(number))) {
        value = ScriptValue::WholeNumber(whole);
        return ScriptErrorCode::kNone;
      }
    }
    return NewNumber(number, value);
  }
  // Shares the text's characters.
  ScriptErrorCode NewString(const StringSlice& text, ScriptValue& value);
  ScriptErrorCode NewString(std::u16string_view text, ScriptValue& value);
  // A value of the object itself; a non-null object is told it is referenced.
  ScriptErrorCode NewObject(ScriptObject* object, ScriptValue& value);
  // A value holding a copy of the reference, its object told as above.
  ScriptErrorCode NewReference(const MemberRef& reference, ScriptValue& value);
  // A new dynamic object that lives as long as values hold it.
  ScriptErrorCode NewDynamicObject(ScriptValue& value);

  // target becomes a copy of source, with one more reference on its cell.
  [[gnu::always_inline]] void AddRef(ScriptValue source, ScriptValue& target) {
    target = source;
    if (!source.HasCell()) {
      return;
    }
    std::uint32_t* count = CountOf(source);
    if (count != nullptr && IsLiveCount(*count)) {
      ++*count;
      ++m_liveCounts[static_cast<std::uint32_t>(source.Tag())];
    }
  }
  // AddRef for an object value whose cell the caller has looked up
  // already (GetObjectCell): the count raised without a second lookup.
  [[gnu::always_inline]] void AddRefToCell(ObjectCell& cell) {
    if (IsLiveCount(cell.count)) {
      ++cell.count;
      ++m_liveCounts[static_cast<std::uint32_t>(ScriptTag::kObject)];
    }
  }
  // target released, then takes source, which is emptied; when both hold
  // the same cell, the source's reference is released.
  void Move(ScriptValue& source, ScriptValue& target);
  // One reference less; the value becomes empty. The last reference frees
  // the cell; an object that no cell holds any more is told so after its
  // cell is free, so it may make and release values itself. Only the test
  // for a cell is inlined: the executor releases operands on every
  // instruction, most of them without a cell, and the count's work inlined
  // at each of its releases would crowd its loop out of the code cache.
  [[gnu::always_inline]] void Release(ScriptValue& value) {
    const ScriptValue released = value;
    value = ScriptValue::Empty();
    if (released.HasCell()) {
      ReleaseCell(released);
    }
  }

  // Release for a value that most often holds an object someone else
  // holds too (a called function, which its variable keeps): a count that
  // stays above zero is lowered inline; anything else is released as usual.
  [[gnu::always_inline]] void ReleaseShared(ScriptValue& value) {
    ObjectCell* cell = GetObjectCell(value);
    if (cell != nullptr && cell->count > 1 && (cell->count & kFreeMark) == 0) {
      --cell->count;
      --m_liveCounts[static_cast<std::uint32_t>(ScriptTag::kObject)];
      value = ScriptValue::Empty();
      return;
    }
    Release(value);
  }

  // The memory budget in bytes (0: none); the heap starts with the page's.
  void SetMemoryBudget(std::uint64_t bytes) { m_budget = bytes; }
  [[nodiscard]] std::uint64_t GetMemoryBudget() const { return m_budget; }
  // What the values hold now, as the budget counts it.
  [[nodiscard]] std::uint64_t GetHeldBytes() const {
    return m_cellBytes + m_textUnits * sizeof(char16_t) + m_account->Bytes();
  }
  // Whether bytes more fit in the budget, once cycles nothing holds are
  // freed when they would not.
  [[nodiscard]] bool HasRoom(std::uint64_t bytes) {
    return m_budget == 0 || GetHeldBytes() + bytes <= m_budget || HasRoomAfterCollecting(bytes);
  }
  [[nodiscard]] bool HasRoomForText(std::uint64_t units) { return HasRoom(units * sizeof(char16_t)); }
  // Where holders outside the cells charge what they hold.
  [[nodiscard]] ScriptMemoryAccount& GetAccount() { return *m_account; }

  // Characters copied, compared or scanned so far by the heap's values and
  // the operations on them: a run's step budget charges this work, so that
  // a step over a long text costs in proportion to it.
  void ChargeWork(std::uint64_t units) { m_work += units; }
  [[nodiscard]] std::uint64_t GetWorkDone() const { return m_work; }

  // The text of a string value is only changed through these, so that its
  // characters stay counted. The value's cell must be the caller's alone
  // (Coerce). AppendText checks the budget before it builds anything.
  ScriptErrorCode AppendText(ScriptValue value, const StringSlice& text);
  void SetText(ScriptValue value, StringSlice text);

  // The cell of a value of that tag; null for another tag or a bad index.
  [[nodiscard]] BooleanCell* GetBooleanCell(ScriptValue value) { return CellOf<BooleanCell>(value); }
  [[nodiscard]] NumberCell* GetNumberCell(ScriptValue value) { return CellOf<NumberCell>(value); }
  [[nodiscard]] ObjectCell* GetObjectCell(ScriptValue value) { return CellOf<ObjectCell>(value); }
  [[nodiscard]] IntegerCell* GetIntegerCell(ScriptValue value) { return CellOf<IntegerCell>(value); }
  [[nodiscard]] const StringCell* GetStringCell(ScriptValue value) { return CellOf<StringCell>(value); }
  // The reference a value holds; null for values that are not objects.
  [[nodiscard]] const MemberRef* GetReference(ScriptValue value) {
    const ObjectCell* cell = GetObjectCell(value);
    return cell != nullptr ? &cell->ref : nullptr;
  }

  // The number a number or an integer holds; false for other values.
  [[nodiscard]] bool IsNumeric(ScriptValue value) {
    return value.HoldsItsNumber() || GetNumberCell(value) != nullptr || GetIntegerCell(value) != nullptr;
  }
  [[nodiscard]] bool NumericValue(ScriptValue value, double& result) {
    if (value.HoldsItsNumber()) {
      result = value.HeldNumber();
      return true;
    }
    if (const NumberCell* number = GetNumberCell(value)) {
      result = number->value;
      return true;
    }
    if (const IntegerCell* integer = GetIntegerCell(value)) {
      result = integer->value;
      return true;
    }
    return false;
  }
  // The integer an integer holds, small or not; false for other values.
  [[nodiscard]] bool IntegerValue(ScriptValue value, std::int32_t& result) {
    if (value.Is(ScriptTag::kSmallInteger)) {
      result = value.HeldNumber();
      return true;
    }
    const IntegerCell* integer = GetIntegerCell(value);
    result = integer != nullptr ? integer->value : 0;
    return integer != nullptr;
  }

  // Conversions. An object converts the value its GetValue gives for the
  // wanted tag; its error is answered and the result left unchanged.
  ScriptErrorCode ToBoolean(ScriptValue value, bool& result);
  ScriptErrorCode ToNumber(ScriptValue value, double& result);
  // With quote, a string (or an object whose value is one) comes escaped
  // and enclosed in apostrophes.
  ScriptErrorCode ToText(ScriptValue value, StringSlice& result, bool quote = false);
  // Numbers are truncated toward zero and held to 32 bits; NaN gives 0.
  ScriptErrorCode ToInteger(ScriptValue value, std::int32_t& result);
  // A new value of the wanted tag (boolean, number, integer or string).
  ScriptErrorCode ConvertToNew(ScriptValue source, ScriptTag wanted, ScriptValue& result);
  // Makes value a cell of the wanted tag that nobody else holds, for an
  // operator to compute in place; an integer wanted may come as a small
  // one, which has no cell.
  ScriptErrorCode Coerce(ScriptValue& value, ScriptTag wanted);
  // A reference that names a member gives the member's value; any other
  // value is copied.
  ScriptErrorCode Dereference(ScriptValue value, ScriptValue& result);

  // Every cell that holds old now holds replacement (which, when not null
  // and taken by any cell, is told it is referenced).
  void ReplaceObject(ScriptObject* old, ScriptObject* replacement);
  // A dying object takes itself out of the values that hold it.
  void DetachObject(ScriptObject* object) { ReplaceObject(object, nullptr); }
  // A dying object that waits to be told it is let go is told nothing.
  void ForgetLetGo(ScriptObject& object);

  // Frees the objects that only objects of the same kind hold, in cycles
  // or hanging from them: each such object lets go of what it holds, and
  // they go. Objects that say nothing of what they hold (VisitHeldValues)
  // are taken as held from outside. Answers how many objects went; does
  // nothing while an object is being told it is let go, or when memory
  // for the search cannot be had.
  std::uint32_t CollectCycles();
  [[nodiscard]] bool CanCollect() const { return m_releaseDepth == 0 && !m_destroying && !m_collecting; }
  // An object that outlives its values (a page's global) let go of all
  // its members: what it held may now only hold itself, so the next time
  // the budget runs out the heap looks again even if it found nothing the
  // last time.
  void NoteMembersLetGo() { m_lastCollectionFruitless = false; }

  // References held on the cells of a tag, and the cells its pool has.
  [[nodiscard]] std::uint32_t GetLiveCount(ScriptTag tag) const;
  [[nodiscard]] std::uint32_t GetPoolCount(ScriptTag tag) const;

 private:
  static constexpr std::uint32_t kNoCell = 0xFFFFFFFF;
  static constexpr std::uint32_t kMaxConversionDepth = 8;
  // Below this many object cells the heap does not look for cycles until
  // its budget runs out.
  static constexpr std::uint32_t kFewObjectCells = 4096;

  // The count word of a free cell links the next free cell, with this bit
  // set so that a stale handle to a free cell is never taken for a live one.
  static constexpr std::uint32_t kFreeMark = 0x80000000;
  [[nodiscard]] static bool IsLiveCount(std::uint32_t count) { return count != 0 && (count & kFreeMark) == 0; }

  template <class Cell>
  [[nodiscard, gnu::always_inline]] Cell* CellOf(ScriptValue value) {
    const std::uint32_t index = value.Index();
    if constexpr (std::is_same_v<Cell, BooleanCell>) {
      return value.Is(ScriptTag::kBoolean) && index < m_booleans.Count() ? &m_booleans.At(index) : nullptr;
    } else if constexpr (std::is_same_v<Cell, NumberCell>) {
      return value.Is(ScriptTag::kNumber) && index < m_numbers.Count() ? &m_numbers.At(index) : nullptr;
    } else if constexpr (std::is_same_v<Cell, ObjectCell>) {
      return value.Is(ScriptTag::kObject) && index < m_objects.Count() ? &m_objects.At(index) : nullptr;
    } else if constexpr (std::is_same_v<Cell, IntegerCell>) {
      return value.Is(ScriptTag::kInteger) && index < m_integers.Count() ? &m_integers.At(index) : nullptr;
    } else {
      return value.Is(ScriptTag::kString) && index < m_strings.Count() ? &m_strings.At(index) : nullptr;
    }
  }
  [[nodiscard]] std::uint32_t* CountOf(ScriptValue value) {
    const std::uint32_t index = value.Index();
    switch (value.Tag()) {
      case ScriptTag::kBoolean: return index < m_booleans.Count() ? &m_booleans.At(index).count : nullptr;
      case ScriptTag::kNumber: return index < m_numbers.Count() ? &m_numbers.At(index).count : nullptr;
      case ScriptTag::kObject: return index < m_objects.Count() ? &m_objects.At(index).count : nullptr;
      case ScriptTag::kInteger: return index < m_integers.Count() ? &m_integers.At(index).count : nullptr;
      case ScriptTag::kString: return index < m_strings.Count() ? &m_strings.At(index).count : nullptr;
      default: return nullptr;
    }
  }
  [[nodiscard]] std::uint32_t AllocateCell(ScriptTag tag);
  // The budget is spent: cycles nothing holds are freed, unless the last
  // search found next to nothing and not enough was made since to be worth
  // another (a page that fills its budget with what it keeps would else
  // pay for a search at every refusal).
  [[nodiscard]] bool HasRoomAfterCollecting(std::uint64_t bytes);
  // Looks for cycles when the object pool, full, is twice as large as
  // what the last look kept (and not small): garbage is found while it is
  // still small, and each look is paid for by as many cells made as it
  // reads.
  void CollectWhenObjectsDoubled() {
    if (m_objects.Count() >= 2 * std::max(m_objectsKeptAtCollection, kFewObjectCells)) {
      Collect();
    }
  }
  void Collect();
  // Marks each object held from outside, and all it reaches, as kept.
  void MarkHeldFromOutside(std::uint32_t cellCount, const std::uint32_t* outside, ScriptObject** work);
  // A cell of a plain tag (boolean, number, integer) holding the payload:
  // the last freed, else a new one at the end of its pool.
  template <ScriptTag Tag, class Pool, class Payload>
  ScriptErrorCode NewPlain(Pool& pool, Payload payload, ScriptValue& value) {
    constexpr auto t = static_cast<std::uint32_t>(Tag);
    std::uint32_t index = m_freeHeads[t];
    if (index != kNoCell) {
      const std::uint32_t next = pool.At(index).count;
      m_freeHeads[t] = next == kNoCell ? kNoCell : next & ~kFreeMark;
    } else {
      index = AppendCell(pool);
      if (index == kNoCell) {
        value = ScriptValue::Empty();
        return ScriptErrorCode::kNoMemory;
      }
    }
    auto& cell = pool.At(index);
    cell.count = 1;
    cell.value = payload;
    ++m_liveCounts[t];
    value = ScriptValue::Make(Tag, index);
    return ScriptErrorCode::kNone;
  }
  // A new cell at the end of the pool, counted; kNoCell past the budget or
  // when memory runs out. Only a pool that grows comes here: kept out of
  // line, away from the making of every temporary value.
  template <class Pool>
  [[nodiscard, gnu::noinline]] std::uint32_t AppendCell(Pool& pool) {
    if constexpr (std::is_same_v<Pool, decltype(m_objects)>) {
      CollectWhenObjectsDoubled();
    }
    if (!HasRoom(Pool::kCellBytes)) {
      return kNoCell;
    }
    const std::uint32_t index = pool.Append(ScriptValue::kMaxIndex + 1);
    if (index != kNoCell) {
      m_cellBytes += Pool::kCellBytes;
    }
    return index;
  }
  template <class Pool>
  void EmptyCells(Pool& pool) {
    m_cellBytes -= std::uint64_t{pool.Count()} * Pool::kCellBytes;
    pool.Empty();
  }
  // The object's count of cells that hold it, one more or one less; an
  // object is charged while any cell holds it.
  void CountHolder(ScriptObject& object);
  [[nodiscard]] bool UncountHolder(ScriptObject& object);
  void EmptyPool(std::uint32_t t);
  void ReleaseCell(ScriptValue released);
  void FreeCell(ScriptTag tag, std::uint32_t index);
  // Tells the object no cell holds it any more: at once, unless another is
  // being told; then it waits until that one is done.
  void TellLetGo(ScriptObject& object);
  void EmptyIdlePools();
  void HoldObject(ObjectCell& cell, ScriptObject* object);
  void LetGoOfObjects();

  ScriptErrorCode ToBooleanAt(ScriptValue value, bool& result, std::uint32_t depth);
  ScriptErrorCode ToNumberAt(ScriptValue value, double& result, std::uint32_t depth);
  ScriptErrorCode ToTextAt(ScriptValue value, StringSlice& result, bool quote, std::uint32_t depth);
  ScriptErrorCode ToIntegerAt(ScriptValue value, std::int32_t& result, std::uint32_t depth);
  // The object's value for the wanted tag, in a temporary the caller releases.
  ScriptErrorCode ObjectValue(MemberRef reference, std::uint32_t wantedTag, ScriptValue& value,
                              std::uint32_t depth);
  [[nodiscard]] bool ConstantText(std::uint32_t start, std::uint32_t length, StringSlice& result) const;

  ScriptCellPool<BooleanCell, 5> m_booleans;
  ScriptCellPool<NumberCell, 4> m_numbers;
  ScriptCellPool<ObjectCell, 3> m_objects;
  ScriptCellPool<IntegerCell, 4> m_integers;
  ScriptCellPool<StringCell, 4> m_strings;
  std::uint32_t m_freeHeads[kCellTagCount] = {kNoCell, kNoCell, kNoCell, kNoCell, kNoCell};
  std::uint32_t m_liveCounts[kCellTagCount] = {};
  // A pool's last reference went since EmptyIdlePools last looked at them
  // all: only then can one be idle.
  bool m_poolMayIdle = false;
  // Pools are not emptied while a release is telling an object, nor while
  // the heap goes: a cell being worked on must stay where it is.
  std::uint32_t m_releaseDepth = 0;
  // Objects let go of while another was being told, the last one first.
  // An object told it is let go may let go of others (a dying object
  // releases its members); telling them in turn rather than inside one
  // another keeps the processor's stack flat however long a chain of
  // objects holding each other is.
  ScriptObject* m_letGo = nullptr;
  bool m_collecting = false;
  // The last search freed less than a sixteenth of the budget; what the
  // account had been charged in all when it was made, and the references
  // to object cells it kept.
  bool m_lastCollectionFruitless = false;
  std::uint64_t m_chargedAtCollection = 0;
  std::uint32_t m_objectsKeptAtCollection = 0;
  bool m_destroying = false;
  std::uint64_t m_budget = kDefaultMemoryBudget;
  std::uint64_t m_cellBytes = 0;
  // Characters of the strings the string cells hold.
  std::uint64_t m_textUnits = 0;
  std::uint64_t m_work = 0;
  RefPtr<ScriptMemoryAccount> m_account;
  StringSlice m_constants;  // "truefalseundefinednull0NaNInfinity"
};

}  // namespace nubrio
