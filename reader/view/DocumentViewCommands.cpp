// The view's side of the host commands and reader actions: the font size,
// programs started with a text, the title, and the annotation and look-up
// operations that wait for their windows.
#include <algorithm>

#include "library/ReaderSettings.h"
#include "library/ReaderTheme.h"
#include "reader/view/DocumentView.h"
#include "reader/view/PageContent.h"

namespace nubrio {

namespace {

// The theme metric of one font size tick.
constexpr std::uint32_t kFontTickMetric = 5;

}  // namespace

bool DocumentView::ChangeFontSize(std::int32_t steps) {
  if (m_settings == nullptr) {
    return false;
  }
  const std::int32_t tick = ReaderTheme::Metric(kFontTickMetric) & 0xFF;
  const std::int32_t size = m_settings->GetCurrentFontStep() + steps * tick;
  if (!m_settings->SetFontSize(static_cast<std::int8_t>(std::clamp<std::int32_t>(size, -128, 127)))) {
    return false;
  }
  ApplyFontSize();
  return true;
}

void DocumentView::ApplyFontSize() {
  if (m_pageContent != nullptr) {
    (void)m_pageContent->Relayout();
  }
  Invalidate(false);
}

}  // namespace nubrio
