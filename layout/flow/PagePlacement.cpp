// Placing a source position on a page: a page start is chosen so that the
// position shows inside the page, away from its top and bottom; and the
// inline objects of the current page.
#include <algorithm>

#include "gui/image/InlineDrawable.h"
#include "layout/flow/Paginator.h"
#include "layout/flow/TextMeasurer.h"
#include "layout/markup/ItemSource.h"

namespace nubrio {
namespace {

constexpr std::uint32_t kFractionScale = PageSlot::kFractionScale;
constexpr std::uint32_t kAtEnd = PageSlot::kFractionAtEnd;
// The margin in 256ths of the page: the font size times this over the
// page's height, 128 at most.
constexpr std::uint32_t kMarginFactor = 384;
// Starts tried before the best one seen is taken.
constexpr int kPlacementTries = 6;

}  // namespace

// From the page that holds the position in the run of pages, the start is
// moved a quarter page earlier while the position stands too high, later
// while it stands too low; the best page seen is shown.
bool Paginator::PlacePositionOnPage(std::uint32_t position) {
  const std::uint32_t length = GetSourceLength();
  if (m_source == nullptr || !m_pages.HasHome() || (length != kNoPage && position >= length)) {
    return false;
  }
  // A page of no height leaves no margin to keep.
  const std::uint32_t margin =
      m_geometry.GetPageRect().height > 0
          ? std::min<std::uint32_t>(
                128, static_cast<std::uint32_t>(std::max<std::int32_t>(0, m_settings.fontSize)) *
                         kMarginFactor / static_cast<std::uint32_t>(m_geometry.GetPageRect().height))
          : 0;
  const PageRecord* holding = FindPageHolding(position, kNoPage, kNoPage);
  PageRecord best;
  if (holding == nullptr || !best.CopyFrom(*holding)) {
    return false;
  }
  PageSlot* slot = LayOutPage(best);
  if (slot == nullptr) {
    return false;
  }
  std::uint32_t fraction = slot->GetPositionFraction(position, m_geometry.GetPageRect());
  std::uint32_t bestDistance = fraction > 128 ? fraction - 128 : 128 - fraction;
  const std::uint32_t step = std::max<std::uint32_t>(1, m_numbers.CharactersPerPage() / 4);
  std::uint32_t start = best.start;
  for (int attempt = 0; attempt < kPlacementTries && (fraction < margin || fraction >= kFractionScale - margin);
       ++attempt) {
    const bool earlier = fraction < margin;
    if (earlier && start <= m_pages.Home().start) {
      break;
    }
    PagePosition guess{kNoPage, earlier ? std::max(m_pages.Home().start, start > step ? start - step : 0)
                                        : std::min(position, start + step)};
    PageRecord record;
    if (guess.start <= m_pages.Home().start ? !record.CopyFrom(m_pages.Home())
                                            : !LayOutPageStart(guess, record, true)) {
      break;
    }
    if (record.start > position || record.start == start) {
      break;
    }
    start = record.start;
    slot = LayOutPage(record);
    if (slot == nullptr) {
      return false;
    }
    fraction = slot->GetPositionFraction(position, m_geometry.GetPageRect());
    const std::uint32_t distance = fraction > 128 ? fraction - 128 : 128 - fraction;
    if (fraction != kAtEnd && distance < bestDistance) {
      bestDistance = distance;
      if (!best.CopyFrom(record)) {
        return false;
      }
    }
  }
  best.number = best.start <= m_pages.Home().start
                    ? 1
                    : std::max<std::uint32_t>(2, m_numbers.EstimatePageNumber(best.start));
  best.numberEstimated = best.start > m_pages.Home().start;
  best.Unlink();
  PageRecord* stored = best.start == m_pages.Home().start ? &m_pages.Home() : StoreRecord(best);
  if (stored == nullptr) {
    return false;
  }
  HideCurrentPage();
  ShowRecord(*stored);
  return true;
}

bool Paginator::ForEachInlineObject(InlineObjectCallback callback, void* context) {
  PageSlot* slot = GetCurrentSlot();
  if (slot == nullptr || callback == nullptr) {
    return false;
  }
  const std::uint32_t start = slot->start;
  LifetimeGuard guard;
  guard.Attach(&m_lifetime);
  for (std::uint32_t i = 0; i < slot->flow.RecordCount(FlowKind::kInlineObject); ++i) {
    RefPtr<InlineDrawable> object = slot->flow.GetInlineObject(i).object;
    if (!object) {
      continue;
    }
    const bool goOn = callback(*this, *object, context);
    if (!guard.IsAlive() || m_currentStart != start || !goOn) {
      return guard.IsAlive();
    }
    slot = GetCurrentSlot();
    if (slot == nullptr) {
      return true;
    }
  }
  return true;
}

}  // namespace nubrio
