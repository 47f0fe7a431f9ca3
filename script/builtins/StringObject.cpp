/*
 * Gives scripts the String constructor and the short-lived objects behind member access on a text.
 * One class plays both parts, and m_constructor decides which names resolve and where a call goes.
 * An instance's method call first makes a result value of the right kind, lets RunStringMethod
 * fill it, and then moves it to the caller. Instances that are no longer referenced go to a small
 * per-thread store, from which NewInstance takes them before allocating.
 */
#include "script/builtins/StringObject.h"

#include <cmath>
#include <limits>
#include <new>

#include "script/values/ScriptHeap.h"
#include "script/values/ScriptValueStack.h"

namespace nubrio {

namespace {

// Codes whose result is a number (NaN until computed); the rest give text.
bool ResultIsNumber(std::uint32_t code) {
  // RunStringMethod writes these results straight into a number cell, so a method that does so
  // must be listed here.
  return code == NameCode(ScriptNameCode::charCodeAt) || code == NameCode(ScriptNameCode::indexOf) ||
         code == NameCode(ScriptNameCode::lastIndexOf) || code == NameCode(ScriptNameCode::length);
}

// Depends on the enum order from toString to toUpperCase; length and replace are tested
// separately.
bool IsInstanceMember(std::uint32_t code) {
  return (code >= NameCode(ScriptNameCode::toString) && code <= NameCode(ScriptNameCode::toUpperCase)) ||
         code == NameCode(ScriptNameCode::length) || code == NameCode(ScriptNameCode::replace);
}

// Instances no value holds any more, kept for the next member access on a
// text (every "s.length" makes one); deleted when the thread ends.
struct KeptInstances {
  static constexpr std::uint32_t kLimit = 32;
  StringObject* objects[kLimit] = {};
  std::uint32_t count = 0;

  ~KeptInstances() {
    while (count > 0) {
      delete objects[--count];
    }
  }
};

// One store per thread, so taking and returning instances needs no lock.
thread_local KeptInstances tKept;

}  // namespace

StringObject* StringObject::NewConstructor() { return new (std::nothrow) StringObject(StringSlice(), true); }

ScriptErrorCode StringObject::NewInstance(ScriptHeap& heap, const StringSlice& text, ScriptValue& value) {
  value = ScriptValue::Empty();
  StringObject* object = nullptr;
  if (tKept.count > 0) {
    object = tKept.objects[--tKept.count];
    // Text and charge are all that must be set again: Notify stores only instances, so
    // m_constructor is already false.
    object->m_text = text;
  } else {
    object = new (std::nothrow) StringObject(text, false);
  }
  if (object == nullptr) {
    return ScriptErrorCode::kNoMemory;
  }
  // The instance may keep the text after the value it came from is gone.
  object->m_charge.Set(heap.GetAccount(), std::uint64_t{text.Length()} * sizeof(char16_t));
  const ScriptErrorCode error = heap.NewObject(object, value);
  if (IsError(error)) {
    // When the heap does not take the object, it is still owned here.
    delete object;
  }
  return error;
}

ScriptErrorCode StringObject::ResolveMember(const ScriptName& name, MemberRef& reference, bool /*create*/) {
  const std::uint32_t code = name.Code();
  const bool accepted = m_constructor
                            ? code == NameCode(ScriptNameCode::fromCharCode) || code == kSelfNameCode
                            : IsInstanceMember(code);
  if (!accepted) {
    return ScriptErrorCode::kMemberUnknown;
  }
  reference = {this, MemberRef::kNoIndex, code, 0};
  return ScriptErrorCode::kNone;
}

ScriptErrorCode StringObject::GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                                       std::uint32_t /*wantedTag*/) {
  // Code 0 stands for the object itself, whose value is its text.
  if (reference.code == 0) {
    heap.Release(value);
    return heap.NewString(m_text, value);
  }
  if (reference.code == NameCode(ScriptNameCode::length)) {
    heap.Release(value);
    return heap.NewNumber(m_text.Length(), value);
  }
  return ScriptErrorCode::kCannotGetValue;
}

ScriptErrorCode StringObject::CallMethod(const MemberRef& reference, std::uint32_t argumentCount,
                                         ScriptValueStack& stack, ScriptValue& result) {
  if (m_constructor) {
    return CallConstructor(reference, argumentCount, stack, result);
  }
  ScriptHeap& heap = stack.Heap();
  ScriptValue made;
  // The value made here is also the answer for a position outside the text: charCodeAt leaves NaN
  // and charAt the empty text.
  ScriptErrorCode error = ResultIsNumber(reference.code)
                              ? heap.NewNumber(std::numeric_limits<double>::quiet_NaN(), made)
                              : heap.NewString(StringSlice(), made);
  if (!IsError(error)) {
    error = RunStringMethod(m_text, reference.code, argumentCount, stack, made);
  }
  if (IsError(error)) {
    // made belongs to this call until it is moved, so a failed method must release it.
    heap.Release(made);
    return error;
  }
  heap.Move(made, result);
  return ScriptErrorCode::kNone;
}

// String(x) is the text of x; new String(x) boxes it; fromCharCode joins
// the low 16 bits of each argument.
ScriptErrorCode StringObject::CallConstructor(const MemberRef& reference, std::uint32_t argumentCount,
                                              ScriptValueStack& stack, ScriptValue& result) {
  ScriptHeap& heap = stack.Heap();
  StringSlice text;
  if (reference.code == NameCode(ScriptNameCode::fromCharCode)) {
    if (!heap.HasRoomForText(argumentCount)) {
      return ScriptErrorCode::kNoMemory;
    }
    for (std::uint32_t i = 0; i < argumentCount; ++i) {
      std::int32_t unit = 0;
      const ScriptErrorCode error = heap.ToInteger(stack.Argument(argumentCount, i), unit);
      if (IsError(error)) {
        return error;
      }
      // 65601 is 0x10041 and keeps 0x41, the letter A; -1 gives 0xFFFF.
      const auto c = static_cast<char16_t>(unit & 0xFFFF);
      if (!text.AppendChars(&c, 1)) {
        return ScriptErrorCode::kNoMemory;
      }
    }
  } else if (reference.NamesObjectItself() || reference.code == kSelfNameCode) {
    // With several arguments the last one is converted; with none the text stays empty.
    if (argumentCount > 0) {
      const ScriptErrorCode error = heap.ToText(stack.Argument(argumentCount, argumentCount - 1), text);
      if (IsError(error)) {
        return error;
      }
    }
  } else {
    return ScriptErrorCode::kInvalidType;
  }
  ScriptValue made;
  const ScriptErrorCode error = reference.code == kSelfNameCode ? NewInstance(heap, text, made)
                                                                 : heap.NewString(text, made);
  if (!IsError(error)) {
    heap.Move(made, result);
  }
  return error;
}

// Runs when the last reference is gone. The object may delete itself here, so nothing may touch it
// afterwards.
void StringObject::Notify(ScriptNotification event, ScriptHeap& /*heap*/) {
  if (event != ScriptNotification::kUnreferenced) {
    return;
  }
  // Comes before storing, so that a kept instance no longer counts against the account of the heap
  // it served.
  m_charge.Reset();
  if (!m_constructor && tKept.count < KeptInstances::kLimit) {
    // Lets go of the shared characters, which a waiting instance would otherwise keep alive.
    m_text.Release();
    tKept.objects[tKept.count++] = this;
  } else {
    delete this;
  }
}

}  // namespace nubrio
