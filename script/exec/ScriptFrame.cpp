#include "script/exec/ScriptFrame.h"

#include "script/objects/DynamicScriptObject.h"
#include "script/values/ScriptHeap.h"

namespace nubrio {

bool ScriptFrame::EnterCode(ScriptProgram& source, std::uint32_t function) {
  std::uint32_t start = 0;
  std::uint32_t stop = 0;
  if (!source.GetCodeRange(function, start, stop)) {
    return false;
  }
  EnterRange(source, source.GetFlatCode(), nullptr, start, stop);
  return true;
}

ScriptErrorCode ScriptFrame::MakeActivation() {
  if (!locals.IsActive()) {
    return ScriptErrorCode::kNone;
  }
  ScriptValue made;
  ScriptErrorCode error = locals.MakeActivation(made);
  if (IsError(error)) {
    return error;
  }
  error = scope.CopyFrom(*captured);
  if (!IsError(error)) {
    scope.SetHeap(*heap);
    error = scope.Push(made, true);
  }
  if (!IsError(error)) {
    activation = static_cast<DynamicScriptObject*>(scope.GetTopObject());
  }
  heap->Release(made);
  captured = nullptr;
  return error;
}

void ScriptFrame::ClearHeld() {
  if (heap != nullptr) {
    heap->Release(thisValue);
    heap->Release(thisCallee);
  }
  if (scope.Count() > 0 || scope.GetCurrentIndex() >= 0) {
    scope.Clear();
  }
  // A function's call leaves its program and name to the record's next
  // call, which is most often of the same function; anything else lets go.
  if (function == kScriptTopLevel) {
    name.Release();
    programRef.Assign(nullptr);
    program = nullptr;
  }
}

}  // namespace nubrio
