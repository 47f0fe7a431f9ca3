/*
 * Runs script texts after a delay, once or repeatedly. Start pairs each text with a timer of the
 * TimerList and returns the timer's id to the script; OnTimer finds the entry by that id and
 * passes its text to the host, and Clear removes it. The entries and the running total of their
 * text lengths must change together, as the limits are checked against both. SetHost has to supply
 * a timer list before any call can succeed.
 */
#include "script/host/ScriptTimers.h"

#include <algorithm>

#include "script/names/ScriptName.h"
#include "script/values/ScriptHeap.h"
#include "script/values/ScriptValueStack.h"

namespace nubrio {

ScriptTimers::~ScriptTimers() {
  CancelAll();
  // An OnTimer still running a text further up the call stack learns from this that the object is
  // gone.
  m_guards.ReleaseAll();
}

void ScriptTimers::SetHost(TimerList* timers, ScriptTimerHost* host) {
  // The old entries go while m_timers still points to the list that runs them; after the switch
  // their timers could no longer be stopped.
  if (m_timers != nullptr) {
    CancelAll();
  }
  m_timers = timers;
  m_host = host;
  m_timersAlive.Attach(timers != nullptr ? &timers->GetGuards() : nullptr);
}

void ScriptTimers::CancelAll() {
  // Removing from the end spares moving the remaining entries down each time.
  while (m_entries.Count() > 0) {
    Remove(m_entries.Count() - 1);
  }
}

ScriptErrorCode ScriptTimers::ResolveMember(const ScriptName& name, MemberRef& reference, bool /*create*/) {
  const std::uint32_t code = name.Code();
  if (!reference.NamesObjectItself() || code < NameCode(ScriptNameCode::setTimeout) ||
      code > NameCode(ScriptNameCode::clearInterval)) {
    return ScriptErrorCode::kMemberUnknown;
  }
  reference = {this, MemberRef::kNoIndex, code, 0};
  return ScriptErrorCode::kNone;
}

ScriptErrorCode ScriptTimers::CallMethod(const MemberRef& reference, std::uint32_t argumentCount,
                                         ScriptValueStack& stack, ScriptValue& result) {
  // Start uses m_timers directly and relies on this check that the list is still alive.
  if (reference.index != MemberRef::kNoIndex || LiveTimers() == nullptr) {
    return ScriptErrorCode::kBadMemberCode;
  }
  switch (static_cast<ScriptNameCode>(reference.code)) {
    case ScriptNameCode::setTimeout:
      return Start(Kind::kOneShot, argumentCount, stack, result);
    case ScriptNameCode::setInterval:
      return Start(Kind::kRepeating, argumentCount, stack, result);
    case ScriptNameCode::clearTimeout:
      return Clear(Kind::kOneShot, argumentCount, stack);
    case ScriptNameCode::clearInterval:
      return Clear(Kind::kRepeating, argumentCount, stack);
    default:
      return ScriptErrorCode::kInvalidType;
  }
}

ScriptErrorCode ScriptTimers::Start(Kind kind, std::uint32_t argumentCount, ScriptValueStack& stack,
                                    ScriptValue& result) {
  if (argumentCount != 2) {
    return ScriptErrorCode::kBadParameterCount;
  }
  ScriptHeap& heap = stack.Heap();
  StringSlice text;
  std::int32_t delay = 0;
  ScriptErrorCode error = heap.ToText(stack.Argument(2, 0), text);
  if (!IsError(error)) {
    error = heap.ToInteger(stack.Argument(2, 1), delay);
  }
  if (IsError(error)) {
    return error;
  }
  // Both limits are checked before anything is stored. A text that brings the total to exactly
  // kMaxTextUnits is still accepted.
  if (m_entries.Count() >= kMaxEntries || m_textUnits + text.Length() > kMaxTextUnits) {
    return ScriptErrorCode::kNoResources;
  }
  // The entry is appended before the timer starts, so running out of memory here leaves no timer
  // without an entry.
  const std::uint32_t index = m_entries.Append(Entry());
  if (index == ObjectPagedArray<Entry>::kNoIndex) {
    return ScriptErrorCode::kNoMemory;
  }
  // A negative delay would reach the timer list as a huge interval.
  const auto interval = static_cast<std::uint32_t>(std::max(delay, 0));
  std::uint32_t timerId = TimerList::kNoTimer;
  const bool started = kind == Kind::kOneShot ? m_timers->StartOneShot(this, interval, &timerId, false)
                                              : m_timers->StartRepeating(this, interval, &timerId);
  if (!started) {
    m_entries.SetCount(index);
    return ScriptErrorCode::kNoResources;
  }
  Entry& entry = m_entries.At(index);
  entry.timerId = timerId;
  ScriptValue made;
  error = heap.NewInteger(static_cast<std::int32_t>(timerId), made);
  if (IsError(error)) {
    // The entry's text is still empty and m_textUnits not yet raised, so Remove subtracts 0 and
    // the total stays right. Text and total are therefore set only after this point.
    Remove(index);
    return error;
  }
  heap.Move(made, result);
  entry.text = text;
  entry.kind = kind;
  m_textUnits += text.Length();
  return ScriptErrorCode::kNone;
}

ScriptErrorCode ScriptTimers::Clear(Kind kind, std::uint32_t argumentCount, ScriptValueStack& stack) {
  if (argumentCount != 1) {
    return ScriptErrorCode::kBadParameterCount;
  }
  std::int32_t timerId = 0;
  const ScriptErrorCode error = stack.Heap().ToInteger(stack.Argument(1, 0), timerId);
  if (IsError(error)) {
    return error;
  }
  // The kind must match too: clearTimeout leaves an interval with the same id running. An unknown
  // id is no error.
  const std::int32_t index = Find(static_cast<std::uint32_t>(timerId), kind);
  if (index >= 0) {
    Remove(static_cast<std::uint32_t>(index));
  }
  return ScriptErrorCode::kNone;
}

std::int32_t ScriptTimers::Find(std::uint32_t timerId) const {
  for (std::uint32_t i = 0; i < m_entries.Count(); ++i) {
    if (m_entries.Get(i).timerId == timerId) {
      return static_cast<std::int32_t>(i);
    }
  }
  return -1;
}

std::int32_t ScriptTimers::Find(std::uint32_t timerId, Kind kind) const {
  for (std::uint32_t i = 0; i < m_entries.Count(); ++i) {
    if (m_entries.Get(i).timerId == timerId && m_entries.Get(i).kind == kind) {
      return static_cast<std::int32_t>(i);
    }
  }
  return -1;
}

void ScriptTimers::Remove(std::uint32_t index) {
  // The id is copied first, because the entry is gone by the time the timer is stopped. If the
  // list has died, only the entry is dropped.
  std::uint32_t timerId = m_entries.Get(index).timerId;
  m_textUnits -= m_entries.Get(index).text.Length();
  m_entries.RemoveRange(index, 1);
  if (TimerList* timers = LiveTimers()) {
    timers->Stop(this, &timerId);
  }
}

// The text may clear or set timers, close the document or destroy this
// object: afterwards the entry is looked for again, and nothing is touched
// when this object is gone.
void ScriptTimers::OnTimer(TimerList& /*list*/, std::uint32_t timerId) {
  const std::int32_t index = Find(timerId);
  if (index < 0) {
    return;
  }
  // A copy, since the text may remove this entry or shift the others while it runs.
  const Entry fired = m_entries.Get(static_cast<std::uint32_t>(index));
  LifetimeGuard alive(&m_guards);
  const bool ran = m_host != nullptr && m_host->RunScriptText(fired.text);
  if (!alive.IsAlive()) {
    return;
  }
  // An interval stays only if its text ran to the end; one that failed, or had no host, is removed
  // like a one-shot.
  if (ran && fired.kind == Kind::kRepeating) {
    return;
  }
  const std::int32_t still = Find(fired.timerId, fired.kind);
  if (still >= 0) {
    Remove(static_cast<std::uint32_t>(still));
  }
}

}  // namespace nubrio
