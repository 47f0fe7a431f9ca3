/*
 * Recognises the anchor names cover and audio by exact, case-sensitive comparison.
 */
#include "reader/view/SpecialContent.h"

namespace nubrio {

bool IsCoverAnchorName(std::u16string_view name) { return name == u"cover"; }

bool IsAudioAnchorName(std::u16string_view name) { return name == u"audio"; }

}  // namespace nubrio
