#pragma once

// The global object of a run and the built-ins every script can name:
// Math (the engine's), eval, String, Date and Object.

#include "script/values/ScriptErrorCode.h"
#include "script/values/ScriptValue.h"

namespace nubrio {

class ScriptCompiler;
class ScriptHeap;
class ScriptObject;

// Uses the given global object, or makes a new dynamic object that lives as
// long as values hold it, and sets its members "Math", "eval", "String",
// "Date" and "Object" in that order. global receives a value of the global
// object.
ScriptErrorCode ScriptInstallBuiltins(ScriptCompiler& engine, ScriptHeap& heap, ScriptValue& global,
                                      ScriptObject* globalObject);

}  // namespace nubrio
