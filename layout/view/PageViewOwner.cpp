/*
 * Answers the page view's questions about clickable areas from the paginator's link areas, keeping
 * no state here. Each call fetches the paginator again, so without one there are simply no areas.
 * Indexes are signed with kNoArea for none, while the paginator counts unsigned with kNoPage; both
 * directions are translated here.
 */
#include "layout/view/PageViewOwner.h"

#include "layout/flow/Paginator.h"
#include "layout/markup/ClickArea.h"

namespace nubrio {
namespace {

std::int32_t AsIndex(std::uint32_t link) { return link == kNoPage ? PageViewOwner::kNoArea : static_cast<std::int32_t>(link); }

}  // namespace

void PageDocumentSource::FocusArea(std::int32_t index) {
  if (Paginator* paginator = GetPaginator()) {
    paginator->Links().SetFocusLink(index < 0 ? kNoPage : static_cast<std::uint32_t>(index), false, true);
  }
}

std::int32_t PageDocumentSource::GetFocusedArea() {
  Paginator* paginator = GetPaginator();
  return paginator != nullptr ? AsIndex(paginator->Links().GetFocusedLink()) : kNoArea;
}

std::int32_t PageDocumentSource::CountAreas() {
  Paginator* paginator = GetPaginator();
  const ObjectPagedArray<ClickArea>* areas = paginator != nullptr ? paginator->Links().GetLinkAreas() : nullptr;
  return areas != nullptr ? static_cast<std::int32_t>(areas->Count()) : 0;
}

// With 3 areas, kNoArea gives 0, 1 gives 2, and 2 gives kNoArea, so the search stops at the end
// instead of wrapping.
std::int32_t PageDocumentSource::FindNextArea(std::int32_t index) {
  const std::int32_t next = index < 0 ? 0 : index + 1;
  return next < CountAreas() ? next : kNoArea;
}

std::int32_t PageDocumentSource::FindPreviousArea(std::int32_t index) {
  const std::int32_t count = CountAreas();
  // From kNoArea the search starts at the last area; on an empty page that yields -1, which the
  // range check turns into kNoArea.
  const std::int32_t previous = index < 0 ? count - 1 : index - 1;
  return previous >= 0 && previous < count ? previous : kNoArea;
}

bool PageDocumentSource::HitTestAreas(const Point& point, std::int32_t tolerance, std::int32_t& index, ClickArea*& area) {
  Paginator* paginator = GetPaginator();
  std::uint32_t found = kNoPage;
  if (paginator == nullptr || !paginator->Links().HitTestLinkAreas(point, tolerance, found, area)) {
    return false;
  }
  // Written only on a hit; after a miss the caller's index keeps its value.
  index = AsIndex(found);
  return true;
}

std::int32_t PageDocumentSource::FindAreaOfView(View* view) {
  Paginator* paginator = GetPaginator();
  ObjectPagedArray<ClickArea>* areas = paginator != nullptr && view != nullptr ? paginator->Links().GetLinkAreas() : nullptr;
  for (std::uint32_t i = 0; areas != nullptr && i < areas->Count(); ++i) {
    ClickArea& area = areas->At(i);
    // Plain links carry no object, so they are passed over.
    InlineDrawable* element = area.object ? area.object->GetElement() : nullptr;
    if (element != nullptr && element->GetView() == view) {
      return static_cast<std::int32_t>(i);
    }
  }
  return kNoArea;
}

}  // namespace nubrio
