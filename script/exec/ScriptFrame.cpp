#include "script/exec/ScriptFrame.h"

#include "script/values/ScriptHeap.h"

namespace nubrio {

bool ScriptFrame::EnterCode(ScriptProgram& source, std::uint32_t function) {
  std::uint32_t start = 0;
  std::uint32_t stop = 0;
  if (!source.GetCodeRange(function, start, stop)) {
    return false;
  }
  programRef.Assign(&source);
  program = &source;
  code = source.GetFlatCode();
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
  code = nullptr;
  pc = 0;
  end = 0;
  argumentCount = 0;
  keepResult = false;
  construct = false;
  stackBase = 0;
  line = 1;
  function = kScriptTopLevel;
  activation = nullptr;
}

}  // namespace nubrio
