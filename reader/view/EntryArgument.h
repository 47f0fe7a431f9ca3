#pragma once

// The last argument of "window"."add_entry_to_wordlist": an index entry
// as a record set, given to the word list as the seven texts and numbers
// that name it.

#include "library/host/HostCommand.h"
#include "script/values/ScriptErrorCode.h"
#include "script/values/ScriptValue.h"

namespace nubrio {

class ScriptHeap;

// Appends the entry's "orth", its "language", its book's name, its table's
// name, its ordinal (a number), its formatted text and its book's short
// name. An argument that is no record set gives kInvalidType, a record set
// before or past its rows kCannotGetValue.
[[nodiscard]] ScriptErrorCode ExpandEntryArgument(ScriptHeap& heap, ScriptValue argument, HostCommand& command);

}  // namespace nubrio
