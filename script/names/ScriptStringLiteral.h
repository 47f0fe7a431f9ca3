#pragma once

// Backslash escapes of script string literals: escaping writes a text back
// into script source; unescaping reads a literal the compiler or the
// mark-up code found.

#include "core/text/StringSlice.h"

namespace nubrio {

// A backslash before each apostrophe, double quote and backslash; CR and LF
// as "\r" and "\n". False when memory runs out.
[[nodiscard]] bool ScriptEscapeStringLiteral(const StringSlice& text, StringSlice& out);

// "\\", "\'", "\"" give the character, "\r" CR and "\n" LF; a backslash
// before any other character, or standing last, is dropped and the
// character kept. False when memory runs out.
[[nodiscard]] bool ScriptUnescapeStringLiteral(const StringSlice& text, StringSlice& out);

}  // namespace nubrio
