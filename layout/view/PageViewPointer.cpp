// The page view's pen gestures: a press on a link focuses it and the
// release follows it; a tap on the page turns it at the sides and selects
// and shows the word in between; a drag selects words; a drag on a
// selected clipped table scrolls it; a press that takes the focus never
// turns the page.
#include <cstdlib>

#include "layout/markup/ClickArea.h"
#include "layout/view/PageView.h"
#include "layout/view/PageViewOwner.h"

namespace nubrio {
namespace {

// Theme metric of the page's side bands that turn it, when the theme has
// one; otherwise a third of the page each side.
constexpr std::uint32_t kTurnBandMetric = 25;

}  // namespace

bool PageView::OnPointerDown(const Point& point) {
  if (IsTargetLocked() && GetPointerTarget() != nullptr) {
    return GetPointerTarget()->OnPointerDown(point);
  }
  Paginator* paginator = m_source.GetPaginator();
  std::uint32_t table = 0;
  if (paginator != nullptr && paginator->Tables().HitTestTable(point, table)) {
    m_tableDrag = true;
    paginator->Tables().CommitTableScroll();
    m_dragOrigin = point;
    CapturePointer(false);
    return true;
  }
  m_selectMode = 0;
  m_pressed = true;
  m_onArea = false;
  m_tookFocus = false;
  m_dragOrigin = point;
  m_pressPoint = point;
  m_areaIndex = PageDocumentSource::kNoArea;
  m_area = nullptr;
  if (!HasFocus() && FindFocusedView() == nullptr) {
    SetFocus();
    m_tookFocus = true;
  }
  std::int32_t index = PageDocumentSource::kNoArea;
  ClickArea* area = nullptr;
  if (m_source.HitTestAreas(point, 0, index, area)) {
    m_onArea = true;
    m_areaIndex = index;
    m_area = area;
    if (area->object) {
      // A control on the page takes its own presses.
      m_pressed = false;
      InlineDrawable* element = area->object->GetElement();
      if (View* view = element != nullptr ? element->GetView() : nullptr) {
        return view->OnPointerDown(point);
      }
    } else {
      m_source.FocusArea(index);
    }
  } else if (m_source.HitTestAreas(point, m_settings.GetMetric(kTapToleranceMetric) / 2, index, area) ||
             !m_settings.PenSelectionAllowed()) {
    m_pressed = false;
  } else if (m_source.GetFocusedArea() != PageDocumentSource::kNoArea) {
    m_source.FocusArea(PageDocumentSource::kNoArea);
    m_tookFocus = true;
  } else if (paginator != nullptr) {
    std::uint32_t from = 0;
    std::uint32_t to = 0;
    if (paginator->Selection().GetSelectionRange(from, to)) {
      paginator->Selection().ClearSelection(true);
      m_tookFocus = true;
    }
  }
  if (m_pressed) {
    CapturePointer(false);
  }
  return m_pressed;
}

bool PageView::OnPointerMove(bool buttonDown, const Point& point) {
  if (IsTargetLocked() && GetPointerTarget() != nullptr) {
    return GetPointerTarget()->OnPointerMove(buttonDown, point);
  }
  Paginator* paginator = m_source.GetPaginator();
  if (m_tableDrag && buttonDown) {
    // Twice the pen's way, from where the drag began.
    if (paginator != nullptr) {
      (void)paginator->Tables().ScrollTables(2 * (m_dragOrigin.x - point.x), 2 * (m_dragOrigin.y - point.y),
                                             true, ClippedTables::kSelectedTables, true);
    }
    return true;
  }
  if (!buttonDown || !m_pressed) {
    return false;
  }
  const std::int32_t tolerance = m_settings.GetMetric(kTapToleranceMetric);
  const bool dragged = std::abs(point.x - m_dragOrigin.x) > tolerance || std::abs(point.y - m_dragOrigin.y) > tolerance;
  if (m_selectMode == 0 && dragged) {
    if (m_source.GetFocusedArea() != PageDocumentSource::kNoArea) {
      m_source.FocusArea(PageDocumentSource::kNoArea);
    }
    if (m_settings.PenSelectionAllowed()) {
      m_onArea = false;
      m_selectMode = kSelectByPenMode;
      if (paginator != nullptr) {
        (void)paginator->Selection().SetSelectionPoint(m_dragOrigin, true, true);
      }
    } else {
      m_pressed = false;
      ReleasePointer(0);
    }
  }
  if (m_selectMode == kSelectByPenMode && paginator != nullptr) {
    (void)paginator->Selection().SetSelectionPoint(point, false, true);
  }
  return true;
}

bool PageView::OnPointerUp(const Point& point) {
  if (IsTargetLocked() && GetPointerTarget() != nullptr) {
    return GetPointerTarget()->OnPointerUp(point);
  }
  const bool pressed = m_pressed;
  if (HasCapture()) {
    ReleasePointer(0);
  }
  if (m_tableDrag) {
    m_tableDrag = false;
    if (Paginator* paginator = m_source.GetPaginator()) {
      (void)paginator->Tables().ScrollTables(2 * (m_dragOrigin.x - point.x), 2 * (m_dragOrigin.y - point.y),
                                             true, ClippedTables::kSelectedTables, true);
    }
    m_source.Invalidate();
    return true;
  }
  if (pressed) {
    if (m_selectMode != 0) {
      m_reader.ShowWordAt(point);
    } else if (m_onArea && m_area != nullptr) {
      m_source.FocusArea(PageDocumentSource::kNoArea);
      m_links.ActivateArea(*m_area, point);
    } else {
      TapOnPage(point);
    }
  }
  m_selectMode = 0;
  m_pressed = false;
  m_area = nullptr;
  return pressed;
}

void PageView::TapOnPage(const Point& point) {
  const Rect page = m_source.GetPageRect();
  if (m_tookFocus) {
    SelectWordAt(point);
    return;
  }
  if (m_mover.IsBusy()) {
    return;
  }
  std::int32_t band = m_settings.GetMetric(kTurnBandMetric);
  if (band <= 0) {
    band = page.width / 3;
  }
  if (point.x < page.x + band) {
    (void)Turn(MoveCode::kBackTurn);
  } else if (point.x >= page.x + page.width - band) {
    (void)Turn(MoveCode::kTurn);
  } else {
    SelectWordAt(point);
  }
}

void PageView::SelectWordAt(const Point& point) {
  if (Paginator* paginator = m_source.GetPaginator()) {
    (void)paginator->Selection().SetSelectionPoint(point, true, true);
  }
  m_reader.ShowWordAt(point);
}

}  // namespace nubrio
