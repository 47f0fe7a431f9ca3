/*
 * Answers a page view's questions from the theme's metrics and the reader's settings, with 1 as
 * the layout value when there are no settings.
 */
#include "reader/view/ReaderPageSettings.h"

#include "library/ReaderSettings.h"
#include "library/ReaderTheme.h"
#include "reader/view/ViewSurroundings.h"

namespace nubrio {

std::int32_t ReaderPageSettings::GetMetric(std::uint32_t id) { return ReaderTheme::Metric(id); }

std::uint32_t ReaderPageSettings::GetLayoutValue() {
  const ReaderSettings* settings = m_view.GetSettings();
  return settings != nullptr ? settings->Options().layoutWord : 1;
}

}  // namespace nubrio
