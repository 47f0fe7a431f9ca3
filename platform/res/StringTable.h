#pragma once

// The program's string table: English texts under their ids, French texts
// under the id plus 1000. The texts are written as resource sources
// (resources/strings.txt) and compiled into platform/res/generated/.

#include "platform/Types.h"

namespace nubrio::platform {

// Copies string id into buffer (at most bufferMax - 1 units and a zero) and
// returns its length; 0 when the table has no such string. The instance is
// the program's module; there is only one.
[[nodiscard]] int LoadStringW(HINSTANCE instance, UINT id, WCHAR* buffer, int bufferMax);

// The form without a buffer: the read-only, zero-terminated text of string
// id, or null when the table has no such string. Nobody frees it.
[[nodiscard]] const WCHAR* LoadStringW(HINSTANCE instance, UINT id);

// The layer's own texts in the system's language: string id + 1000 when
// the language is French and that string exists, else string id; the empty
// text when neither does.
[[nodiscard]] const WCHAR* LoadLocalStringW(UINT id);

}  // namespace nubrio::platform
