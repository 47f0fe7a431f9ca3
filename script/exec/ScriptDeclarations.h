#pragma once

// What a program's declarations make at run time: its top-level functions
// and variables on the object that receives them (the global object of a
// page run, of an eval or of a form event), and the activation object of
// each call of one of its functions, holding the parameters and the
// function's own declarations.

#include <cstdint>

#include "script/values/ScriptErrorCode.h"

namespace nubrio {

class ScriptHeap;
class ScriptObject;
class ScriptProgram;
class ScriptScopeChain;
class ScriptValueStack;

// A function object per top-level function declaration, set as a member of
// the target and bound to the chain; a member for each top-level variable
// the target does not have yet (it reads as undefined).
ScriptErrorCode DeclareGlobals(ScriptProgram& program, ScriptObject& target, const ScriptScopeChain& scope,
                               ScriptHeap& heap);

// Prepares the scope of a call of function entry: newScope becomes the
// captured chain with a new activation object at its end, holding the
// parameters (argument k of the top argumentCount stack values, or
// undefined) and then the function's own functions and variables.
ScriptErrorCode BindCall(ScriptProgram& program, ScriptScopeChain& newScope, const ScriptScopeChain& captured,
                         std::uint32_t entry, std::uint32_t argumentCount, ScriptValueStack& stack);

}  // namespace nubrio
