// The paginator's click areas of the current page: built with the page's
// layout (clipped tables' controls first, then the page's links, controls
// and note tips), hit-tested, and the focus among them.
#include <algorithm>
#include <iterator>

#include "gui/surface/DrawingSurface.h"
#include "gui/view/View.h"
#include "layout/flow/LinkAreaBuilder.h"
#include "layout/flow/Paginator.h"

namespace nubrio {

// Repeated calls are cheap: once areasBuilt is set, the list stands until ClearLinkAreas empties
// it. An unused slot has no layout to take areas from and fails.
bool Paginator::BuildLinkAreas(PageSlot& slot) {
  if (slot.areasBuilt) {
    return true;
  }
  if (!slot.used) {
    return false;
  }
  // Focus indexes count places in the list about to be replaced, so a remembered one would no
  // longer name the same area.
  m_rememberedFocus = kNoPage;
  slot.areas.SetCount(0);
  LinkAreaSources sources;
  sources.annotations = m_annotations;
  sources.theme = m_theme;
  sources.forms = GetFormHook();
  std::copy(std::begin(m_settings.markWords), std::end(m_settings.markWords), sources.markWords);
  sources.defaultAlignment = m_settings.defaultAlignment;
  // Both steps append and either can fail midway, so a partial list is dropped; areasBuilt stays
  // false and the next call starts over.
  if (!AddTableScrollLinks(slot) || !AppendLinkAreas(slot, sources)) {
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

ObjectPagedArray<ClickArea>* Paginator::GetLinkAreas() {
  PageSlot* slot = GetCurrentSlot();
  if (slot == nullptr || !BuildLinkAreas(*slot)) {
    return nullptr;
  }
  return &slot->areas;
}

void Paginator::ClearLinkAreas() {
  if (PageSlot* slot = GetCurrentSlot()) {
    slot->areas.SetCount(0);
    slot->areasBuilt = false;
  }
  m_rememberedFocus = kNoPage;
}

// Outputs are written only on a hit; the returned pointer leads into the slot's own list.
bool Paginator::HitTestLinkAreas(const Point& point, std::int32_t tolerance, std::uint32_t& index, ClickArea*& area) {
  ObjectPagedArray<ClickArea>* areas = GetLinkAreas();
  if (areas == nullptr) {
    return false;
  }
  // Runs from the last area to the first, so where areas overlap the later one wins. With three
  // areas, i takes 2, 1, 0; an empty list ends at once.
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

std::uint32_t Paginator::GetFocusedLink() {
  const PageSlot* slot = GetCurrentSlot();
  const PageRecord* record = CurrentRecord();
  return slot != nullptr && record != nullptr ? record->focusedLink : kNoPage;
}

void Paginator::SetFocusLink(std::uint32_t index, bool remember, bool draw) {
  PageRecord* record = CurrentRecord();
  if (record == nullptr) {
    return;
  }
  const std::uint32_t old = record->focusedLink;
  m_rememberedFocus = remember ? old : kNoPage;
  ObjectPagedArray<ClickArea>* areas = GetLinkAreas();
  if (areas == nullptr) {
    // With no list to check against, the index is stored as given, which is why old is compared
    // with the count before it is used below.
    record->focusedLink = index;
    return;
  }
  // Past this clamp, index is kNoPage or a valid place: with five areas, 7 becomes 4.
  if (index != kNoPage && index >= areas->Count()) {
    index = areas->Count() == 0 ? kNoPage : areas->Count() - 1;
  }
  if (index == old) {
    return;
  }
  const bool drawing = draw && m_surface != nullptr;
  if (drawing) {
    BeginUpdate();
  }
  // A control shows its focus itself.
  if (drawing && old != kNoPage && old < areas->Count() && !areas->At(old).object) {
    areas->At(old).Draw(*m_surface);
  }
  record->focusedLink = index;
  if (drawing && index != kNoPage && !areas->At(index).object) {
    areas->At(index).Draw(*m_surface);
  }
  // A control focused by the link keys takes the keys that follow.
  InlineDrawable* element = index != kNoPage && areas->At(index).object ? areas->At(index).object->GetElement() : nullptr;
  // This happens even when draw is false, so restoring a focus can also move keyboard input to a
  // control.
  if (View* view = element != nullptr ? element->GetView() : nullptr; view != nullptr && view->IsVisible() &&
                                                                     !view->HasFocus()) {
    view->SetFocus();
  }
  if (drawing) {
    EndUpdate();
  }
}

void Paginator::RestoreFocusLink() {
  if (m_rememberedFocus != kNoPage) {
    // Passing false for remember clears the remembered index, so a second restore does nothing.
    SetFocusLink(m_rememberedFocus, false, false);
  }
}

}  // namespace nubrio
