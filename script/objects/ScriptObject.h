#pragma once

// ScriptObject: the one interface of every object that scripts can see. The
// executor never knows an object's class: it asks the object to resolve a
// name into a member reference, then reads, writes and calls through that
// reference. Every operation answers a ScriptErrorCode; the base answers
// each slot with the fixed "not supported" code, so an object overrides only
// what it supports.

#include <cstdint>

#include "core/text/StringSlice.h"
#include "script/names/ScriptName.h"
#include "script/objects/MemberRef.h"
#include "script/values/ScriptErrorCode.h"
#include "script/values/ScriptValue.h"

namespace nubrio {

class ScriptHeap;
class ScriptValueStack;

// Is handed the values an object holds (ScriptObject::VisitHeldValues).
class ScriptValueVisitor {
 public:
  virtual void Visit(ScriptValue value) = 0;

 protected:
  ~ScriptValueVisitor() = default;
};

enum class ScriptObjectKind : std::uint32_t {
  kHost = 0,
  kFunction = 1,  // compiled code; typeof answers "function"
  kDynamic = 2,   // members made at run time
};

enum class ScriptNotification : std::uint32_t {
  kReferenced = 0,    // a new value cell holds the object
  kUnreferenced = 1,  // no value cell holds it any more (or the heap is going)
};

class ScriptObject {
 public:
  ScriptObject();
  ScriptObject(const ScriptObject&) = delete;
  ScriptObject& operator=(const ScriptObject&) = delete;
  // An object that value cells still hold takes itself out of them, so that
  // no value is left pointing at a dead object.
  virtual ~ScriptObject();

  [[nodiscard]] virtual ScriptObjectKind GetKind(const MemberRef& reference);
  // Fills reference with the member of that name. The incoming reference is
  // the one the object was reached through, so an object may resolve a chain
  // of names itself. With create set an object that can grow makes the member.
  virtual ScriptErrorCode ResolveMember(const ScriptName& name, MemberRef& reference, bool create);
  // Enumerates members by position.
  virtual ScriptErrorCode GetMemberByIndex(std::uint32_t context, std::uint32_t index, const MemberRef& current,
                                           MemberRef& member, StringSlice& name, std::uint8_t flag);
  // The arguments are the top argumentCount values of the stack, the first
  // deepest; the callee must not pop them. An untouched result reads as
  // undefined.
  virtual ScriptErrorCode CallMethod(const MemberRef& reference, std::uint32_t argumentCount,
                                     ScriptValueStack& stack, ScriptValue& result);
  virtual ScriptErrorCode SetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue value);
  // Converted to the wanted tag when the object can (kAnyTag: as it is).
  virtual ScriptErrorCode GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                                   std::uint32_t wantedTag);
  [[nodiscard]] virtual std::uint32_t QueryOption(std::uint32_t option);
  virtual void Notify(ScriptNotification event, ScriptHeap& heap);

  // Whether ResolveMember, asked for a member of the object itself without
  // creating one, answers a name alike every time once it has found it: the
  // executor may then keep the answer. Classes say so for themselves (a
  // derived class that resolves other names is asked again).
  [[nodiscard]] virtual bool HasStableResolution() const;
  // For a reference to one of its members that GetValue answers with the
  // value of a dynamic object's member (this object is then a
  // DynamicScriptObject), that member's index; -1 for any other.
  [[nodiscard]] virtual std::int32_t GetPlainMemberIndex(const MemberRef& reference) const;
  // For the heap's search for objects that hold only each other: an object
  // that lives only as long as values hold it, and holds values itself,
  // hands each of them to the visitor and answers true. Any other object
  // answers false at once and is taken as held from outside, with all it
  // holds.
  [[nodiscard]] virtual bool VisitHeldValues(ScriptValueVisitor& visitor);
  // Lets go of the values VisitHeldValues hands out: the heap breaks a
  // cycle of objects that nothing else holds, so that they go.
  virtual void ReleaseHeldValues();

  // A number no other object of the process has, before or after.
  [[nodiscard]] std::uint64_t GetSerial() const { return m_serial; }

  // Value cells of the heap that hold this object; the heap keeps the count
  // so that freeing a cell need not look at every other cell.
  [[nodiscard]] std::uint32_t GetValueCellCount() const { return m_valueCells; }

  // Whether the object is a function of a compiled program, which the
  // executor runs itself: asked at every call, so a field rather than a
  // virtual call.
  [[nodiscard]] bool IsCompiledFunction() const { return m_compiledFunction; }

 protected:
  // For the class of compiled functions alone.
  void MarkCompiledFunction() { m_compiledFunction = true; }
  // For an object kept after it went, to serve again as another: what was
  // learnt of it by its serial must not hold for the new one.
  void TakeNewSerial();

  // Takes the object out of every value cell that holds it (they then hold
  // no object). A class whose destruction may reach the heap does this first.
  void DetachFromValues();

 private:
  friend class ScriptHeap;

  std::uint64_t m_serial;
  ScriptHeap* m_valueHeap = nullptr;  // the heap whose cells hold the object
  // The next object that the heap will tell it is let go, while this one
  // waits to be told too (ScriptHeap::TellLetGo).
  ScriptObject* m_nextLetGo = nullptr;
  std::uint32_t m_valueCells = 0;
  bool m_waitsToBeTold = false;
  // Where the heap's search for cycles has placed the object (0: nowhere).
  std::uint8_t m_cycleMark = 0;
  bool m_compiledFunction = false;
};

}  // namespace nubrio
