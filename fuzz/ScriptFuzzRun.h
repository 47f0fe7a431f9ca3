#pragma once

// What the script fuzz targets share: text from bytes, and a run of a
// program over a fresh global that stops after a bounded number of
// steps, as a host bounds a run.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "script/compiler/ScriptCompiler.h"
#include "script/exec/ScriptBuiltins.h"
#include "script/exec/ScriptContext.h"
#include "script/exec/ScriptExecutor.h"
#include "script/objects/DynamicScriptObject.h"
#include "script/objects/ScriptScopeChain.h"
#include "script/program/ScriptProgram.h"
#include "script/values/ScriptHeap.h"

namespace nubrio::fuzz {

// Bytes as text: ASCII passes as it is, other bytes become the characters
// of the same value, so every input is some text.
inline std::u16string ScriptTextOf(const std::uint8_t* data, std::size_t size) {
  return std::u16string(data, data + size);
}

// Runs the program's main code for at most steps steps (as a host bounds
// runs), with a global whose member named globalName (if any) holds
// globalText. Afterwards, once the heap has freed the objects that hold
// only each other, every cell of the heap must be free again.
inline void RunBounded(ScriptProgram& program, std::uint32_t steps, const char16_t* globalName = nullptr,
                       const std::u16string& globalText = {}) {
  ScriptHeap heap;
  ScriptCompiler engine;
  DynamicScriptObject site;
  {
    ScriptValue global;
    ScriptScopeChain scope(heap);
    if (IsError(ScriptInstallBuiltins(engine, heap, global, &site)) || IsError(scope.PushObject(&site, true))) {
      heap.Release(global);
      return;
    }
    if (globalName != nullptr) {
      ScriptValue text;
      if (!IsError(heap.NewString(std::u16string_view(globalText), text))) {
        (void)ScriptSetMemberByName(heap, site, StringSlice(std::u16string_view(globalName)), text);
      }
      heap.Release(text);
    }
    ScriptContext* context = ScriptExecutor::Start(engine, program, scope, heap, global, nullptr);
    bool done = context == nullptr;
    if (!done) {
      (void)ScriptExecutor::RunWithin(*context, steps, done);
    }
    (void)ScriptExecutor::Finish(context, nullptr);
    heap.Release(global);
  }
  site.ReleaseMembers();
  (void)heap.CollectCycles();
  for (ScriptTag tag : {ScriptTag::kBoolean, ScriptTag::kNumber, ScriptTag::kObject, ScriptTag::kInteger,
                        ScriptTag::kString}) {
    Check(heap.GetLiveCount(tag) == 0);
  }
}

}  // namespace nubrio::fuzz
