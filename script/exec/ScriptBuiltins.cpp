#include "script/exec/ScriptBuiltins.h"

#include <new>

#include "script/builtins/DateObject.h"
#include "script/builtins/StringObject.h"
#include "script/compiler/ScriptCompiler.h"
#include "script/exec/ScriptExecutor.h"
#include "script/names/ScriptName.h"
#include "script/objects/DynamicScriptObject.h"
#include "script/values/ScriptHeap.h"

namespace nubrio {

namespace {

// Sets the member named by a name code to a value made for it, which is
// released afterwards (the member keeps what it needs).
ScriptErrorCode SetBuiltin(ScriptHeap& heap, ScriptObject& global, ScriptNameCode code, ScriptErrorCode made,
                           ScriptValue& value) {
  ScriptName name;
  ScriptErrorCode error = made;
  if (!IsError(error) && !name.SetCode(NameCode(code))) {
    error = ScriptErrorCode::kNoMemory;
  }
  if (!IsError(error)) {
    error = ScriptSetMemberByName(heap, global, name.Text(), value);
  }
  heap.Release(value);
  return error;
}

// A value for an object the heap takes over: the object goes when no value
// holds it, or at once when no value can be made.
ScriptErrorCode NewOwnedObject(ScriptHeap& heap, ScriptObject* object, ScriptValue& value) {
  value = ScriptValue::Empty();
  if (object == nullptr) {
    return ScriptErrorCode::kNoMemory;
  }
  const ScriptErrorCode error = heap.NewObject(object, value);
  if (IsError(error)) {
    delete object;
  }
  return error;
}

}  // namespace

ScriptErrorCode ScriptInstallBuiltins(ScriptCompiler& engine, ScriptHeap& heap, ScriptValue& global,
                                      ScriptObject* globalObject) {
  heap.Release(global);
  ScriptErrorCode error =
      globalObject != nullptr ? heap.NewObject(globalObject, global) : heap.NewDynamicObject(global);
  if (IsError(error)) {
    return error;
  }
  ScriptObject& object = *heap.GetReference(global)->object;
  ScriptValue value;
  error = SetBuiltin(heap, object, ScriptNameCode::Math, heap.NewObject(&engine.GetMath(), value), value);
  if (!IsError(error)) {
    const MemberRef marker{nullptr, MemberRef::kNoIndex, NameCode(ScriptNameCode::eval), 0};
    error = SetBuiltin(heap, object, ScriptNameCode::eval, heap.NewReference(marker, value), value);
  }
  if (!IsError(error)) {
    error = SetBuiltin(heap, object, ScriptNameCode::String,
                       NewOwnedObject(heap, StringObject::NewConstructor(), value), value);
  }
  if (!IsError(error)) {
    error = SetBuiltin(heap, object, ScriptNameCode::Date, NewOwnedObject(heap, DateObject::NewConstructor(), value),
                       value);
  }
  if (!IsError(error)) {
    error = SetBuiltin(heap, object, ScriptNameCode::Object,
                       NewOwnedObject(heap, DynamicScriptObject::NewConstructor(), value), value);
  }
  return error;
}

}  // namespace nubrio
