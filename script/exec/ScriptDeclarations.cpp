/*
 * Turns declaration records into members of an object. DeclareGlobals does so for the top-level
 * records, on an object its caller picks; BindCall does so for one function, on an activation it
 * makes and first fills with the arguments. Both end in DeclareScope, which walks the records in
 * order and hands the functions to DeclareFunction. The scope chain must be complete before that
 * walk, because each function object takes its own copy of it.
 */
#include "script/exec/ScriptDeclarations.h"

#include <new>
#include <span>

#include "script/exec/ScriptActivation.h"
#include "script/exec/ScriptExecutor.h"
#include "script/exec/ScriptFunctionObject.h"
#include "script/objects/DynamicScriptObject.h"
#include "script/program/ScriptProgram.h"
#include "script/values/ScriptHeap.h"
#include "script/values/ScriptValueStack.h"

namespace nubrio {

namespace {

ScriptErrorCode DeclareFunction(ScriptProgram& program, const ScriptDeclaration& record, ScriptObject& target,
                                const ScriptScopeChain& scope, ScriptHeap& heap) {
  auto* function = new (std::nothrow) ScriptFunctionObject();
  if (function == nullptr) {
    return ScriptErrorCode::kNoMemory;
  }
  ScriptValue value;
  // Until NewObject succeeds the object belongs to this function, hence the plain delete on
  // failure. After that, value holds it and is released on both the good and the failed path.
  ScriptErrorCode error = heap.NewObject(function, value);
  if (IsError(error)) {
    delete function;
    return error;
  }
  const StringSlice& name = program.GetLiteral(record.name);
  error = ScriptSetMemberByName(heap, target, name, value);
  if (!IsError(error)) {
    error = function->Init(program, record.function, name, scope);
  }
  heap.Release(value);
  return error;
}

// The functions and variables of one scope (parameters are bound by the call).
// Variables go on the target when it is a dynamic object (dynamic).
ScriptErrorCode DeclareScope(ScriptProgram& program, std::span<const std::uint32_t> declarations,
                             ScriptObject& target, DynamicScriptObject* dynamic, const ScriptScopeChain& chain,
                             ScriptHeap& heap) {
  // Parameter records match neither branch and are passed over, so BindCall can hand in the same
  // list it took its parameters from.
  for (const std::uint32_t i : declarations) {
    const ScriptDeclaration& record = program.GetDeclaration(i);
    if (record.kind == static_cast<std::uint32_t>(ScriptDeclarationKind::kFunction)) {
      const ScriptErrorCode error = DeclareFunction(program, record, target, chain, heap);
      if (IsError(error)) {
        return error;
      }
    } else if (record.kind == static_cast<std::uint32_t>(ScriptDeclarationKind::kVariable) && dynamic != nullptr &&
               !dynamic->AddMember(program.GetLiteral(record.name))) {
      return ScriptErrorCode::kNoMemory;
    }
  }
  return ScriptErrorCode::kNone;
}

}  // namespace

ScriptErrorCode DeclareGlobals(ScriptProgram& program, ScriptObject& target, const ScriptScopeChain& scope,
                               ScriptHeap& heap) {
  std::span<const std::uint32_t> declarations;
  if (!program.GetScopeDeclarations(kScriptTopLevel, declarations)) {
    return ScriptErrorCode::kNoMemory;
  }
  // The cast gives null for a target of another class: its functions are still set by name, but
  // its variables get no member.
  return DeclareScope(program, declarations, target, dynamic_cast<DynamicScriptObject*>(&target), scope, heap);
}

ScriptErrorCode BindCall(ScriptProgram& program, ScriptScopeChain& newScope, const ScriptScopeChain& captured,
                         std::uint32_t entry, std::uint32_t argumentCount, ScriptValueStack& stack) {
  ScriptHeap& heap = stack.Heap();
  ScriptActivation* made = ScriptActivation::Acquire(heap);
  if (made == nullptr) {
    return ScriptErrorCode::kNoMemory;
  }
  ScriptValue activationValue;
  ScriptErrorCode error = heap.NewObject(made, activationValue);
  if (IsError(error)) {
    // The activation came from Acquire, not from a new here, so it is let go through its own
    // notification instead of a delete.
    made->Notify(ScriptNotification::kUnreferenced, heap);
    return error;
  }
  ScriptActivation& activation = *made;
  error = newScope.CopyFrom(captured);
  if (!IsError(error)) {
    // ScriptFunctionObject::Init charges its chain copy to the heap it finds on the chain it is
    // given, and charges nothing when it finds none.
    newScope.SetHeap(heap);
    error = newScope.Push(activationValue, true);
  }
  // From here newScope keeps the activation alive for the lines below. After a failed copy or push
  // it may be gone already, so the error returns before activation is used.
  heap.Release(activationValue);
  if (IsError(error)) {
    return error;
  }
  std::span<const std::uint32_t> declarations;
  if (!program.GetScopeDeclarations(entry, declarations)) {
    return ScriptErrorCode::kNoMemory;
  }
  std::uint32_t k = 0;
  for (const std::uint32_t i : declarations) {
    const ScriptDeclaration& record = program.GetDeclaration(i);
    if (record.kind != static_cast<std::uint32_t>(ScriptDeclarationKind::kParameter)) {
      continue;
    }
    // k counts parameters, not records. With three parameters and argumentCount 2, k = 0 and 1
    // read the stack and k = 2 gets undefined; arguments beyond the last parameter are not read.
    const ScriptValue argument = k < argumentCount ? stack.Argument(argumentCount, k) : ScriptValue::Undefined();
    ++k;
    if (!activation.AddNewMember(program.GetLiteral(record.name), argument)) {
      return ScriptErrorCode::kNoMemory;
    }
  }
  return DeclareScope(program, declarations, activation, &activation, newScope, heap);
}

}  // namespace nubrio
