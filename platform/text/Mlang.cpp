/*
 * Answers the lookup with null, which sends callers to their fallback.
 */
#include "platform/text/Mlang.h"

namespace nubrio::platform {

ConvertINetMultiByteToUnicodeFunction FindConvertINetMultiByteToUnicode() { return nullptr; }

}  // namespace nubrio::platform
