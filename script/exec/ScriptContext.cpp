/*
 * Builds and tears down a run's state, charges its step budget and records its first error. The
 * first frame is part of the context; later ones are allocated and, once popped, wait on the spare
 * list until reused or deleted. Conversions report through SetError, so after an earlier error
 * they answer false even when they succeed.
 */
#include "script/exec/ScriptContext.h"

#include <new>

#include "script/exec/ScriptExecutor.h"
#include "script/values/ScriptHeap.h"

namespace nubrio {

ScriptContext::ScriptContext(ScriptHeap& heap, ScriptCompiler& engine)
    : m_heap(heap), m_engine(engine), m_current(&m_first), m_stack(heap) {
  m_first.heap = &heap;
  m_first.scope.SetHeap(heap);
}

// The frames go first: a call's locals are places on the stack, which a
// reference still held reads when the call lets go of them.
ScriptContext::~ScriptContext() {
  while (HasCaller()) {
    PopFrame();
  }
  m_first.Clear();
  m_stack.Pop(m_stack.Count());
  m_heap.Release(m_result);
  // The frames popped above are on this list too, so this frees every allocated record.
  while (m_spares != nullptr) {
    ScriptFrame* next = m_spares->caller;
    delete m_spares;
    m_spares = next;
  }
}

void ScriptContext::LimitSteps(std::uint64_t steps) {
  m_limited = steps > 0;
  m_stepsLeft = steps;
  m_workCharged = m_heap.GetWorkDone();
}

bool ScriptContext::SpendSteps(std::uint64_t instructions) {
  // Only whole steps are charged and the remainder stays for later: at 64 units a step, 150 units
  // cost 2 steps and leave 22.
  const std::uint64_t workSteps = (m_heap.GetWorkDone() - m_workCharged) / kScriptUnitsPerStep;
  m_workCharged += workSteps * kScriptUnitsPerStep;
  const std::uint64_t cost = instructions + workSteps;
  // Stops at 0 instead of wrapping round when the cost exceeds what is left.
  m_stepsLeft = cost < m_stepsLeft ? m_stepsLeft - cost : 0;
  return m_stepsLeft > 0;
}

ScriptFrame* ScriptContext::NewFrame() {
  auto* frame = new (std::nothrow) ScriptFrame();
  if (frame != nullptr) {
    frame->heap = &m_heap;
    frame->scope.SetHeap(m_heap);
  }
  return frame;
}

void ScriptContext::Record(ScriptErrorCode code, const StringSlice& detail) {
  m_error.code = static_cast<std::uint32_t>(code);
  m_error.line = m_current->line;
  m_error.sourceName = m_current->name;
  m_error.detail = detail;
}

bool ScriptContext::ToBoolean(ScriptValue value, bool& result) {
  SetError(m_heap.ToBoolean(value, result));
  return !HasError();
}

bool ScriptContext::ToNumber(ScriptValue value, double& result) {
  SetError(m_heap.ToNumber(value, result));
  return !HasError();
}

bool ScriptContext::ToText(ScriptValue value, StringSlice& result) {
  SetError(m_heap.ToText(value, result));
  return !HasError();
}

}  // namespace nubrio
