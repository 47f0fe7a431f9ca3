/*
 * Gives contents their default painting through their view, and matches anchors exactly: the audio
 * marker with its "$", the names without.
 */
#include "library/host/SpecialContent.h"

#include "gui/view/View.h"

namespace nubrio {

void SpecialContent::Paint(const Rect* dirty) { GetView().Draw(dirty); }

bool IsAudioMarker(std::u16string_view anchor) { return anchor == kAudioMarker; }

bool IsCoverAnchorName(std::u16string_view name) { return name == u"cover"; }

bool IsAudioAnchorName(std::u16string_view name) { return name == u"audio"; }

}  // namespace nubrio
