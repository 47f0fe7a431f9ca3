#pragma once

// ScriptContext: one run, from ScriptExecutor::Start to Finish. It keeps
// the value stack, the current frame and the frames of its callers, the
// result register and the error record, so that a run can stop after any
// instruction and go on later from there. Frame records are recycled.

#include <cstdint>

#include "core/text/StringSlice.h"
#include "script/builtins/ScriptErrorReport.h"
#include "script/exec/ScriptFrame.h"
#include "script/objects/MemberRef.h"
#include "script/values/ScriptErrorCode.h"
#include "script/values/ScriptValue.h"
#include "script/values/ScriptValueStack.h"

namespace nubrio {

class ScriptCompiler;
class ScriptHeap;

class ScriptContext {
 public:
  // Deeper calls fail with kNoResources rather than exhaust memory.
  static constexpr std::uint32_t kMaxFrames = 10000;

  ScriptContext(ScriptHeap& heap, ScriptCompiler& engine);
  ScriptContext(const ScriptContext&) = delete;
  ScriptContext& operator=(const ScriptContext&) = delete;
  ~ScriptContext();

  [[nodiscard]] ScriptHeap& Heap() const { return m_heap; }
  [[nodiscard]] ScriptCompiler& Engine() const { return m_engine; }
  [[nodiscard]] ScriptValueStack& Stack() { return m_stack; }
  [[nodiscard]] ScriptFrame& Current() { return *m_current; }
  [[nodiscard]] ScriptValue& Result() { return m_result; }
  [[nodiscard]] bool HasCaller() const { return m_depth > 0; }

  // A spare record made the current frame, as PushFrame makes it; null
  // (nothing done) when there is none or the frames are too deep.
  [[nodiscard, gnu::always_inline]] ScriptFrame* PushSpareFrame() {
    ScriptFrame* frame = m_spares;
    if (frame == nullptr || m_depth + 1 >= kMaxFrames) {
      return nullptr;
    }
    m_spares = frame->caller;
    frame->caller = m_current;
    frame->line = m_current->line;
    m_current = frame;
    ++m_depth;
    return frame;
  }
  // Makes a fresh frame current, keeping the current one as its caller;
  // kNoResources past kMaxFrames, kNoMemory when no record can be had.
  // Every script call makes one: a spare record is taken without a call.
  ScriptErrorCode PushFrame() {
    if (m_depth + 1 >= kMaxFrames) {
      return ScriptErrorCode::kNoResources;
    }
    ScriptFrame* frame = m_spares;
    if (frame == nullptr) {
      frame = NewFrame();
      if (frame == nullptr) {
        return ScriptErrorCode::kNoMemory;
      }
    } else {
      m_spares = frame->caller;
    }
    frame->caller = m_current;
    frame->line = m_current->line;
    m_current = frame;
    ++m_depth;
    return ScriptErrorCode::kNone;
  }
  // Back to the caller's frame; the callee's record is cleared for reuse.
  void PopFrame() {
    if (HasCaller()) {
      PopCall<false>();
    }
  }
  // PopFrame for a frame that has a caller: one whose locals no value
  // refers to (unreferenced) needs no activation object made of them.
  template <bool unreferenced>
  [[gnu::always_inline]] void PopCall() {
    ScriptFrame* done = m_current;
    m_current = done->caller;
    --m_depth;
    if constexpr (unreferenced) {
      done->ClearUnreferenced();
    } else {
      done->Clear();
    }
    done->caller = m_spares;
    m_spares = done;
  }

  // The first error of the run wins; its line and source name are those of
  // the current frame.
  void SetError(ScriptErrorCode code) {
    if (IsError(code) && !HasError()) {
      Record(code, StringSlice());
    }
  }
  void SetError(ScriptErrorCode code, const StringSlice& detail) {
    if (IsError(code) && !HasError()) {
      Record(code, detail);
    }
  }
  [[nodiscard]] bool HasError() const { return m_error.code != 0; }
  [[nodiscard]] const ScriptErrorReport& GetError() const { return m_error; }

  // The run's conversions of a value: the first failure is recorded as the
  // run's error; each answers whether the run is still free of errors.
  [[nodiscard]] bool ToBoolean(ScriptValue value, bool& result);
  [[nodiscard]] bool ToNumber(ScriptValue value, double& result);
  [[nodiscard]] bool ToText(ScriptValue value, StringSlice& result);

  // A run started on a named entry: Finish takes its result from the stack.
  bool entryRun = false;

  // A callee pushed as the value its variable held when its name was read,
  // for a call that reads the variable again when it comes (its arguments
  // may change it) and makes the object holding it "this".
  struct PendingCallee {
    std::uint32_t at = 0;  // its place on the stack
    ScriptValue value;
    MemberRef variable;         // as the name's site found it
    std::int32_t plainIndex = -1;  // the holder's dynamic member of it
    bool compiled = false;         // a function of a compiled program
  };
  // The record of a callee pushed now, filled by the caller in place; null
  // (nothing kept) when too many calls wait for their arguments.
  [[nodiscard]] PendingCallee* AddPendingCallee() {
    return m_pendingCount == kMaxPendingCallees ? nullptr : &m_pending[m_pendingCount++];
  }
  // The callee pushed at that place for the call now made (any pushed
  // above it are dropped); null when none was.
  [[nodiscard]] const PendingCallee* PeekPendingCallee(std::uint32_t at) {
    // Most often the callee pushed last is the call's.
    if (m_pendingCount > 0 && m_pending[m_pendingCount - 1].at == at) {
      return &m_pending[m_pendingCount - 1];
    }
    while (m_pendingCount > 0 && m_pending[m_pendingCount - 1].at > at) {
      --m_pendingCount;
    }
    return m_pendingCount > 0 && m_pending[m_pendingCount - 1].at == at ? &m_pending[m_pendingCount - 1] : nullptr;
  }
  // The callee pushed last, null when none waits.
  [[nodiscard]] const PendingCallee* LastPendingCallee() const {
    return m_pendingCount > 0 ? &m_pending[m_pendingCount - 1] : nullptr;
  }
  // A variable "=" stores into, read when its name or member was pushed,
  // for the "=" that takes the value pushed in its place (which holds
  // nothing of it, or the object of the member).
  struct PendingTarget {
    std::uint32_t at = 0;  // its place on the stack
    MemberRef variable;
  };
  // False (nothing kept) when too many wait for their values.
  [[nodiscard]] bool AddPendingTarget(const PendingTarget& target) {
    if (m_targetCount == kMaxPendingTargets) {
      return false;
    }
    m_targets[m_targetCount++] = target;
    return true;
  }
  // The variable pushed at that place for the "=" now made, taken off the
  // list with any pushed above it; false when none was.
  [[nodiscard]] bool TakePendingTarget(std::uint32_t at, MemberRef& variable) {
    while (m_targetCount > 0 && m_targets[m_targetCount - 1].at > at) {
      --m_targetCount;
    }
    if (m_targetCount == 0 || m_targets[m_targetCount - 1].at != at) {
      return false;
    }
    variable = m_targets[--m_targetCount].variable;
    return true;
  }
  // Drops the callee PeekPendingCallee answered.
  void DropPendingCallee() { --m_pendingCount; }
  // The same, taken off the list.
  [[nodiscard]] const PendingCallee* TakePendingCallee(std::uint32_t at) {
    const PendingCallee* callee = PeekPendingCallee(at);
    if (callee != nullptr) {
      --m_pendingCount;
    }
    return callee;
  }

  // The run's step budget (0: none), counted from now. Each instruction
  // costs a step, and the characters the heap copies, compares or scans
  // cost a step per kScriptUnitsPerStep, so a run that holds long texts
  // still ends in bounded time.
  void LimitSteps(std::uint64_t steps);
  [[nodiscard]] bool HasStepLimit() const { return m_limited; }
  // Charges instructions and the work done since the last charge; false
  // once the budget is spent (and from then on).
  [[nodiscard]] bool SpendSteps(std::uint64_t instructions);
  [[nodiscard]] bool StepsSpent() const { return m_limited && m_stepsLeft == 0; }

 private:
  // A record for the frame, heap set; null when memory runs out.
  [[nodiscard]] ScriptFrame* NewFrame();
  void Record(ScriptErrorCode code, const StringSlice& detail);

  ScriptHeap& m_heap;
  ScriptCompiler& m_engine;
  ScriptFrame* m_current = nullptr;
  ScriptFrame m_first;
  ScriptValue m_result;
  ScriptValueStack m_stack;
  // Callers are linked through each frame's caller; the records of ended
  // calls wait in a list of their own, linked the same way, so a call
  // takes and gives back a record without a container's bookkeeping.
  std::uint32_t m_depth = 0;
  ScriptFrame* m_spares = nullptr;
  ScriptErrorReport m_error;
  static constexpr std::uint32_t kMaxPendingCallees = 32;
  PendingCallee m_pending[kMaxPendingCallees];
  std::uint32_t m_pendingCount = 0;
  static constexpr std::uint32_t kMaxPendingTargets = 32;
  PendingTarget m_targets[kMaxPendingTargets];
  std::uint32_t m_targetCount = 0;
  bool m_limited = false;
  std::uint64_t m_stepsLeft = 0;
  // The heap's work already charged.
  std::uint64_t m_workCharged = 0;
};

}  // namespace nubrio
