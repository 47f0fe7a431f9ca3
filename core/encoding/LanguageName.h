#pragma once

// The name of a language from its identifier, as page scripts and links see
// it: the language table's tag, else "neutral" for an identifier with a
// sub-language the table does not know, else the tag of its primary
// language with the default sub-language.

#include <cstdint>

#include "core/text/TextString.h"

namespace nubrio {

void GetLanguageName(uint32_t lcid, TextString& name);

}  // namespace nubrio
