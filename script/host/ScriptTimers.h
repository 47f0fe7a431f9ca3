#pragma once

// ScriptTimers: the object behind setTimeout, setInterval, clearTimeout and
// clearInterval. It keeps the script texts to run later, each with a timer
// of the window's TimerList, and hands a text to its host to run when its
// timer fires. The view that hosts a page's scripts owns one, attaches it
// to its window's timers and its own script runner (SetHost), and cancels
// every entry when its document closes; nothing of a page runs after that.

#include <cstdint>

#include "core/containers/ObjectPagedArray.h"
#include "core/system/LifetimeGuard.h"
#include "core/text/StringSlice.h"
#include "core/time/TimerList.h"
#include "script/objects/ScriptObject.h"

namespace nubrio {

// What runs a timer's text: the page's view.
class ScriptTimerHost {
 public:
  virtual ~ScriptTimerHost() = default;
  // Compiles and runs the text in the page's global scope; false when it
  // did not run to its end. The call may clear or set timers, close the
  // document or destroy the timer object itself.
  [[nodiscard]] virtual bool RunScriptText(const StringSlice& text) = 0;
};

class ScriptTimers final : public ScriptObject, public TimerListener {
 public:
  enum class Kind : std::uint32_t { kRepeating = 0, kOneShot = 1 };
  // A page holds at most this many live timers, whose texts hold at most
  // this many characters together; past either, setTimeout and setInterval
  // fail with kNoResources.
  static constexpr std::uint32_t kMaxEntries = 1000;
  static constexpr std::uint64_t kMaxTextUnits = std::uint64_t{1} << 20;

  ScriptTimers() = default;
  // Cancels every entry.
  ~ScriptTimers() override;

  // Cancels every entry when a timer list was set before, then runs timers
  // on this list and texts through this host from now on.
  void SetHost(TimerList* timers, ScriptTimerHost* host);
  // Stops the timer of every entry and forgets the entries.
  void CancelAll();

  // setTimeout, clearTimeout, setInterval and clearInterval of the object
  // itself (index -1).
  ScriptErrorCode ResolveMember(const ScriptName& name, MemberRef& reference, bool create) override;
  ScriptErrorCode CallMethod(const MemberRef& reference, std::uint32_t argumentCount, ScriptValueStack& stack,
                             ScriptValue& result) override;

  void OnTimer(TimerList& list, std::uint32_t timerId) override;

  [[nodiscard]] std::uint32_t GetEntryCount() const { return m_entries.Count(); }
  [[nodiscard]] std::uint32_t GetEntryTimerId(std::uint32_t i) const { return m_entries.Get(i).timerId; }
  [[nodiscard]] Kind GetEntryKind(std::uint32_t i) const { return m_entries.Get(i).kind; }
  [[nodiscard]] LifetimeGuardList& GetGuards() { return m_guards; }

 private:
  struct Entry {
    std::uint32_t timerId = TimerList::kNoTimer;
    Kind kind = Kind::kOneShot;
    StringSlice text;
  };
  static constexpr std::uint8_t kEntryPageShift = 4;  // 16 entries a page

  ScriptErrorCode Start(Kind kind, std::uint32_t argumentCount, ScriptValueStack& stack, ScriptValue& result);
  ScriptErrorCode Clear(Kind kind, std::uint32_t argumentCount, ScriptValueStack& stack);
  // The first entry with that id (and kind, when one is given); -1 when none.
  [[nodiscard]] std::int32_t Find(std::uint32_t timerId) const;
  [[nodiscard]] std::int32_t Find(std::uint32_t timerId, Kind kind) const;
  // Stops the entry's timer and moves the later entries down one place.
  void Remove(std::uint32_t index);
  // The timer list, unless it has died since it was set.
  [[nodiscard]] TimerList* LiveTimers() const { return m_timersAlive.IsAlive() ? m_timers : nullptr; }

  TimerList* m_timers = nullptr;
  ScriptTimerHost* m_host = nullptr;
  ObjectPagedArray<Entry> m_entries{kEntryPageShift};
  std::uint64_t m_textUnits = 0;  // of the entries' texts
  // Tells whether the timer list died before this object.
  LifetimeGuard m_timersAlive;
  LifetimeGuardList m_guards;
};

}  // namespace nubrio
