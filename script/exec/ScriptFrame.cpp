#include "script/exec/ScriptFrame.h"

#include "script/values/ScriptHeap.h"

namespace nubrio {

bool ScriptFrame::EnterCode(ScriptProgram& code, std::uint32_t function) {
  std::uint32_t start = 0;
  std::uint32_t stop = 0;
  if (!code.GetCodeRange(function, start, stop)) {
    return false;
  }
  programRef.Assign(&code);
  program = &code;
  pc = start;
  end = stop;
  return true;
}

void ScriptFrame::Clear() {
  if (heap != nullptr) {
    heap->Release(thisValue);
  }
  thisValue = ScriptValue::Empty();
  scope.Clear();
  name.Release();
  programRef.Assign(nullptr);
  program = nullptr;
  pc = 0;
  end = 0;
  argumentCount = 0;
  keepResult = false;
  construct = false;
  stackBase = 0;
  line = 1;
}

}  // namespace nubrio
