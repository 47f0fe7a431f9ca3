/*
 * Converts between page numbers and slider positions, both counted from 1, and words the bar's
 * title.
 */
#include "library/dialogs/GoToPageScale.h"

#include <algorithm>

#include "library/LibraryText.h"
#include "library/dialogs/DialogTexts.h"

namespace nubrio {

namespace {

constexpr std::uint32_t kGoToPage = 5373;
constexpr std::uint32_t kOf = 5201;

}  // namespace

// m_pageCount must stay declared before m_page, whose clamp reads it; the upper bound is at least
// 1, so the clamp is valid without pages.
GoToPageScale::GoToPageScale(std::int64_t pageCount, std::int64_t currentPage)
    : m_pageCount(std::max<std::int64_t>(pageCount, 0)),
      m_page(std::clamp<std::int64_t>(currentPage, 1, std::max<std::int64_t>(m_pageCount, 1))) {
  // For 100000 pages the step goes 1, 2, 4, as 50000 is still too large and 25000 fits.
  while (m_pageCount / m_step > kLargestPosition) {
    m_step *= 2;
  }
}

bool GoToPageScale::MoveTo(std::int64_t position) {
  // With step 4, position 3 gives page 9.
  const std::int64_t page = (position - 1) * m_step + 1;
  if (!IsEnabled() || page < 1 || page > m_pageCount) {
    return false;
  }
  m_page = page;
  return true;
}

void GoToPageScale::SetPage(std::int64_t page) {
  if (IsEnabled()) {
    m_page = std::clamp<std::int64_t>(page, 1, m_pageCount);
  }
}

std::u16string GoToPageScale::GetTitle() const {
  return LoadLibraryString(kGoToPage) + u" " + DecimalText(m_page) + u" " + LoadLibraryString(kOf) + u" " +
         (m_countEstimated ? u"~" : u"") + DecimalText(m_pageCount);
}

}  // namespace nubrio
