/*
 * Answers page numbers and counts from what is known, and falls back on an estimate from the
 * characters a page holds. Estimates follow the current geometry and font size at each call, while
 * a noted count stays until Forget or a later NoteLastPage.
 */
#include "layout/flow/PageNumbers.h"

#include <algorithm>

#include "layout/flow/DisplaySettings.h"
#include "layout/flow/PageGeometry.h"
#include "layout/flow/PageList.h"

namespace nubrio {

void PageNumbers::NoteLastPage(std::uint32_t number, std::uint32_t start, bool estimated) {
  if (estimated && !IsCountEstimated()) {
    // A page gone to does not unsay what counting from the first found.
    return;
  }
  m_pageCount = number;
  m_lastPageStart = start;
  m_countEstimated = estimated;
}

void PageNumbers::Forget() {
  m_pageCount = kNoPage;
  m_lastPageStart = kNoPage;
  // IsCountEstimated still answers true, since the count is kNoPage.
  m_countEstimated = false;
}

std::uint32_t PageNumbers::GetPageCount() const {
  if (m_pageCount != kNoPage) {
    return m_pageCount;
  }
  const std::uint32_t length = m_site.GetSourceLength();
  return length == kNoPage ? kNoPage : EstimatePageNumber(length);
}

std::uint32_t PageNumbers::GetPageOfPosition(std::uint32_t position) const {
  // The home page is tested apart because LastListedHolding searches only the list.
  if (m_pages.HasHome() && m_pages.Home().Holds(position)) {
    return 1;
  }
  const PageRecord* listed = m_pages.LastListedHolding(position, true);
  return listed != nullptr ? listed->number : EstimatePageNumber(position);
}

std::uint32_t PageNumbers::NumberOf(const PageRecord& record) const {
  return record.number != kNoPage ? record.number : EstimatePageNumber(record.start);
}

std::uint32_t PageNumbers::CharactersPerPage() const {
  const std::uint32_t font = std::max<std::int32_t>(1, m_settings.fontSize);
  const auto width = static_cast<std::uint32_t>(std::max(0, m_geometry.GetColumnRect(0).width));
  const auto height = static_cast<std::uint32_t>(std::max(0, m_geometry.GetColumnRect(0).height));
  // A character counts as half the font size wide: a 240 by 320 column at size 16 gives 30 * 20 =
  // 600. Zero becomes 1 because EstimatePageNumber divides by the result.
  const std::uint64_t perPage = std::uint64_t{(2 * width) / font} * (height / font);
  return perPage == 0 ? 1 : static_cast<std::uint32_t>(std::min<std::uint64_t>(perPage, 0xFFFFFFFF));
}

std::uint32_t PageNumbers::EstimatePageNumber(std::uint32_t position) const {
  const std::uint32_t home = m_pages.HasHome() ? m_pages.Home().start : 0;
  if (position <= home) {
    return 1;
  }
  // Past the home start the answer is at least 2: at 600 a page and home 0, position 100 gives 2
  // and 1300 gives 3.
  return std::max<std::uint32_t>(1, (position - home) / CharactersPerPage()) + 1;
}

std::uint32_t PageNumbers::EstimatePageStart(std::uint32_t number) const {
  const std::uint64_t home = m_pages.HasHome() ? m_pages.Home().start : 0;
  // number counts from 1; the 64-bit product keeps large numbers from wrapping before the cap.
  const std::uint64_t start = std::uint64_t{number - 1} * CharactersPerPage() + home;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(start, 0xFFFFFFFE));
}

}  // namespace nubrio
