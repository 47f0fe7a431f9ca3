// The click areas of the current page: built with the page's layout,
// hit-tested, and the focus among them.
#include "layout/flow/PageLinks.h"

#include "gui/surface/DrawingSurface.h"
#include "gui/view/View.h"
#include "layout/flow/PageSlot.h"
#include "layout/paint/PagePresenter.h"
#include "layout/table/ClippedTables.h"

namespace nubrio {

// The tables' controls are added before the other areas, so they take the lowest indexes. If
// either step fails, the list is emptied and areasBuilt stays false: no half-built list is used,
// and the next call tries again.
bool PageLinks::BuildLinkAreas(PageSlot& slot) {
  if (slot.areasBuilt) {
    return true;
  }
  if (!slot.used) {
    return false;
  }
  // An index remembered among earlier areas means nothing in a new list, so it is dropped before
  // the build.
  m_rememberedFocus = kNoPage;
  slot.areas.SetCount(0);
  if (!m_tables.AddTableScrollLinks(slot) || !AppendLinkAreas(slot, m_site.GetLinkAreaSources())) {
    slot.areas.SetCount(0);
    return false;
  }
  slot.areasBuilt = true;
  // The controls of a page already shown show from now on.
  for (std::uint32_t i = 0; i < slot.areas.Count(); ++i) {
    ClickArea& area = slot.areas.At(i);
    if (area.object) {
      area.object->ShowOnPage(slot.display == SlotDisplay::kShown);
    }
  }
  return true;
}

ObjectPagedArray<ClickArea>* PageLinks::GetLinkAreas() {
  PageSlot* slot = m_site.GetCurrentSlot();
  if (slot == nullptr || !BuildLinkAreas(*slot)) {
    return nullptr;
  }
  return &slot->areas;
}

void PageLinks::ClearLinkAreas() {
  if (PageSlot* slot = m_site.GetCurrentSlot()) {
    slot->areas.SetCount(0);
    slot->areasBuilt = false;
  }
  m_rememberedFocus = kNoPage;
}

bool PageLinks::HitTestLinkAreas(const Point& point, std::int32_t tolerance, std::uint32_t& index,
                                 ClickArea*& area) {
  ObjectPagedArray<ClickArea>* areas = GetLinkAreas();
  if (areas == nullptr) {
    return false;
  }
  // Goes from last to first, so where areas overlap the one added later wins. The test comes
  // before the decrement, so an empty list never reaches At.
  for (std::uint32_t i = areas->Count(); i-- > 0;) {
    ClickArea& candidate = areas->At(i);
    if (candidate.HitTest(point, tolerance)) {
      index = i;
      area = &candidate;
      return true;
    }
  }
  return false;
}

std::uint32_t PageLinks::GetFocusedLink() {
  const PageSlot* slot = m_site.GetCurrentSlot();
  const PageRecord* record = m_site.CurrentRecord();
  return slot != nullptr && record != nullptr ? record->focusedLink : kNoPage;
}

void PageLinks::SetFocusLink(std::uint32_t index, bool remember, bool draw) {
  PageRecord* record = m_site.CurrentRecord();
  if (record == nullptr) {
    return;
  }
  const std::uint32_t old = record->focusedLink;
  m_rememberedFocus = remember ? old : kNoPage;
  ObjectPagedArray<ClickArea>* areas = GetLinkAreas();
  if (areas == nullptr) {
    // Without areas there is no count to check against, so the index is stored as given; DrawFocus
    // limits it when it draws.
    record->focusedLink = index;
    return;
  }
  if (index != kNoPage && index >= areas->Count()) {
    // An index past the end takes the last area: with 3 areas, 7 becomes 2; with no areas it
    // becomes kNoPage.
    index = areas->Count() == 0 ? kNoPage : areas->Count() - 1;
  }
  if (index == old) {
    return;
  }
  DrawingSurface* surface = m_site.GetSurface();
  const bool drawing = draw && surface != nullptr;
  if (drawing) {
    m_site.Presenter().BeginUpdate();
  }
  // A control shows its focus itself.
  if (drawing && old != kNoPage && old < areas->Count() && !areas->At(old).object) {
    areas->At(old).Draw(*surface);
  }
  record->focusedLink = index;
  if (drawing && index != kNoPage && !areas->At(index).object) {
    areas->At(index).Draw(*surface);
  }
  // A control focused by the link keys takes the keys that follow.
  InlineDrawable* element =
      index != kNoPage && areas->At(index).object ? areas->At(index).object->GetElement() : nullptr;
  // This step does not depend on draw, so RestoreFocusLink can also move the key focus to a
  // control's view.
  if (View* view = element != nullptr ? element->GetView() : nullptr;
      view != nullptr && view->IsVisible() && !view->HasFocus()) {
    view->SetFocus();
  }
  if (drawing) {
    m_site.Presenter().EndUpdate();
  }
}

void PageLinks::RestoreFocusLink() {
  if (m_rememberedFocus != kNoPage) {
    // With remember false, SetFocusLink forgets the index once there is a current record to take
    // it, so a second call restores nothing.
    SetFocusLink(m_rememberedFocus, false, false);
  }
}

// The record is looked up by the slot's own start, so the slot need not be the current page. The
// limited index serves the drawing only and is not written back to the record.
void PageLinks::DrawFocus(PageSlot& slot, DrawingSurface& surface) {
  const PageRecord* record = m_site.FindPageRecord(slot.start);
  std::uint32_t focused = record != nullptr ? record->focusedLink : kNoPage;
  if (focused != kNoPage && focused >= slot.areas.Count()) {
    focused = slot.areas.Count() == 0 ? kNoPage : slot.areas.Count() - 1;
  }
  if (focused != kNoPage && !slot.areas.At(focused).object) {
    slot.areas.At(focused).Draw(surface);
  }
}

}  // namespace nubrio
