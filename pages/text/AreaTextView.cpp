/*
 * Collects styled runs of text with their links, and turns pointer and key input into moving the
 * focus between links and following one. AppendRun charges each run against a budget taken from
 * the box, so the bounds and font belong before the text. Changes to text, font, margins or box
 * only mark the layout and link areas as stale; GetSize or Draw lays out again when needed, and
 * painting places the areas. Until then the pointer finds no link, though the keys can already
 * move the focus.
 */
#include "pages/text/AreaTextView.h"

#include <algorithm>

#include "core/encoding/CharacterTables.h"
#include "gui/view/ContainerView.h"
#include "gui/view/KeyEvent.h"
#include "gui/view/ListIndexStepping.h"

namespace nubrio {

AreaTextView::AreaTextView(ShownDocument* owner, bool fixedWidth)
    : m_owner(owner), m_fixedWidth(fixedWidth) {}

AreaTextView::~AreaTextView() { Lifetime().ReleaseAll(); }

// Clearing the average makes the next AppendRun measure with the new font. What earlier runs were
// charged stays as it was counted.
void AreaTextView::SetFont(std::int8_t size, std::uint8_t face) {
  m_font.size = size;
  m_font.face = face;
  m_averageCharArea = 0;
  m_styleCache = 8;
  m_laidOut = false;
  m_areasPlaced = false;
}

void AreaTextView::SetMargins(std::int32_t horizontal, std::int32_t vertical) {
  m_marginX = std::max(0, horizontal);
  m_marginY = std::max(0, vertical);
  m_laidOut = false;
  m_areasPlaced = false;
}

// The box goes too, while font and margins stay. With an empty box the budget is 0 and AppendRun
// takes only keep runs, so SetBounds has to be called again before new text.
void AreaTextView::Clear() {
  m_runs.clear();
  m_areas.clear();
  m_lines.clear();
  m_pieces.clear();
  m_box = Rect{};
  m_rect = Rect{};
  m_size = Size{};
  m_layoutWidth = 0;
  m_cutFrom = -1;
  m_cutTo = -1;
  m_drawnEnd = 0;
  m_areaUsed = 0;
  m_averageCharArea = 0;
  m_styleCache = 8;
  m_focusedArea = -1;
  m_laidOut = false;
  m_areasPlaced = false;
  m_tracking = false;
}

void AreaTextView::SetBounds(const Rect& box) {
  m_box = box;
  m_laidOut = false;
  m_areasPlaced = false;
}

std::uint32_t AreaTextView::GetCharacterCount() const {
  std::uint32_t count = 0;
  for (const Run& run : m_runs) {
    count += run.text.Length();
  }
  return count;
}

// True means that the budget was already spent and the run was dropped, so a caller can stop
// adding. A run that is merely shortened returns false, as does empty text, which is ignored.
bool AreaTextView::AppendRun(const StringSlice& text, std::uint32_t style, LinkTarget* link) {
  if (text.IsEmpty()) {
    return false;
  }
  // The first character decides for the whole run.
  if (IsCjkChar(text[0])) {
    style &= ~kStyleItalic;
  }
  // The runs stop at the area of the box and a quarter more: text past
  // that could not be shown, and a pop-up over a huge entry stays cheap.
  const std::int64_t budget = std::int64_t{std::max(0, m_box.width)} * std::max(0, m_box.height) * 5 / 4;
  // Keep runs are never refused or shortened, but their area still counts against the runs that
  // follow.
  const bool keep = (style & kStyleKeep) != 0;
  if (!keep && m_areaUsed >= budget) {
    return true;
  }
  if (m_averageCharArea == 0) {
    MeasureAverageCharacter();
  }
  std::uint32_t length = text.Length();
  // A box of 200 by 100 has a budget of 25000. With 24000 used and 100 per character, a run of 50
  // is cut to 1000 / 100 + 1 = 11 characters. The extra one takes the sum to 25100, past the
  // budget, so the next ordinary run is refused.
  if (!keep && m_areaUsed + m_averageCharArea * length >= budget) {
    const std::int64_t fits = (budget - m_areaUsed) / m_averageCharArea + 1;
    length = static_cast<std::uint32_t>(std::min<std::int64_t>(fits, length));
  }
  m_areaUsed += m_averageCharArea * length;
  Run run;
  run.text.AssignRange(text, 0, length);
  run.style = style;
  if (link != nullptr) {
    ClickArea area;
    area.target.Assign(link);
    m_areas.push_back(std::move(area));
    // The run refers to its link by index, so the order of m_areas must not change while the runs
    // exist.
    run.area = static_cast<std::int32_t>(m_areas.size() - 1);
  }
  m_runs.push_back(std::move(run));
  m_laidOut = false;
  m_areasPlaced = false;
  return false;
}

void AreaTextView::GetSize(Size& out) {
  if (!m_laidOut) {
    Layout();
  }
  out = m_size;
}

// A fixed-width view takes the height its text needs and hands back the rest: 50 out of 200 leaves
// a rectangle 150 high below it. Otherwise the view takes all the room and returns a rectangle of
// no height at its bottom edge.
Rect& AreaTextView::Arrange(Rect& out, const Rect& available) {
  m_rect.x = available.x;
  m_rect.y = available.y;
  m_areasPlaced = false;
  SetArranged(true);
  if (m_fixedWidth) {
    m_box = available;
    Layout();
    m_rect.width = m_size.width;
    m_rect.height = m_size.height;
    out = Rect{available.x, available.y + m_size.height, available.width,
               std::max(0, available.height - m_size.height)};
    return out;
  }
  m_rect.width = available.width;
  m_rect.height = available.height;
  out = Rect{available.x, static_cast<std::int32_t>(available.Bottom()), available.width, 0};
  return out;
}

bool AreaTextView::AcceptsPointer(const Point& point) {
  // Only its own rectangle: a tap beside a pop-up's text is one that no
  // child of the pop-up handles, which closes the pop-up.
  return m_rect.ContainsPoint(point);
}

bool AreaTextView::OnPointerDown(const Point& point) {
  if (m_disabled) {
    return false;
  }
  m_tracking = true;
  HitTest(point);
  return true;
}

bool AreaTextView::OnPointerMove(bool /*buttonDown*/, const Point& point) {
  if (m_disabled) {
    return false;
  }
  HitTest(point);
  return true;
}

bool AreaTextView::OnPointerUp(const Point& point) {
  if (m_disabled) {
    return false;
  }
  const bool tracking = m_tracking;
  m_tracking = false;
  if (!tracking || !m_areasPlaced || m_focusedArea < 0) {
    return true;
  }
  // The focus stays on the last link touched even after the pointer has left it, so the release
  // point is tested again.
  if (!m_areas[static_cast<std::uint32_t>(m_focusedArea)].HitTest(point, 0)) {
    return true;
  }
  ActivateArea(m_focusedArea, point);
  return true;
}

bool AreaTextView::SetPointerTracking(bool tracking) {
  m_tracking = tracking;
  return true;
}

// Returns true on every path, so a key is consumed even when the view is disabled.
bool AreaTextView::HandleKey(const KeyEvent& key) {
  if (m_disabled) {
    return true;
  }
  const std::int32_t count = static_cast<std::int32_t>(m_areas.size());
  const std::uint32_t code = key.code;
  const bool known = code == kKeyNext || code == kKeyNextAlt || code == kKeyPrevious || code == kKeyPreviousAlt ||
                     code == kKeyActivate;
  // Without links, or for a key not listed above, a pop-up closes while a fixed-width view just
  // swallows the key.
  if (count == 0 || !known) {
    if (!m_fixedWidth) {
      HideParent();
    }
    return true;
  }
  if (code == kKeyActivate) {
    if (m_focusedArea >= 0) {
      // A key has no pointer position, so the follower gets the view's top left corner.
      ActivateArea(m_focusedArea, Point{m_rect.x, m_rect.y});
    }
    return true;
  }
  // The focus goes round the areas, from none to the first or the last.
  ListStep step;
  const bool forward = code == kKeyNext || code == kKeyNextAlt;
  (void)StepListIndexWrap(forward, m_focusedArea < 0 ? kNoListIndex : static_cast<std::uint32_t>(m_focusedArea),
                          static_cast<std::uint32_t>(count), step);
  FocusArea(static_cast<std::int32_t>(step.next));
  return true;
}

// The view may be gone when this returns, so callers must not touch its members afterwards.
// Without a parent nothing happens.
void AreaTextView::HideParent() {
  if (ContainerView* parent = GetParent()) {
    (void)parent->SetVisible(false);
  }
}

}  // namespace nubrio
