// The page's clickable areas under the keys: counted, stepped, focused
// and activated through the page content, and the link keys that step
// past them to the next frame, else the next page.
#include "reader/view/AreaFocus.h"

#include "layout/markup/ClickArea.h"
#include "layout/style/LinkTarget.h"
#include "reader/view/ActionRunner.h"
#include "reader/view/FrameHost.h"
#include "reader/view/FrameMembership.h"
#include "reader/view/LinkDispatcher.h"
#include "reader/view/LinkStrings.h"
#include "reader/view/Navigator.h"
#include "reader/view/PageContent.h"
#include "reader/view/ReaderMessages.h"
#include "reader/view/ShownPage.h"
#include "reader/view/ViewServices.h"
#include "reader/view/ViewSurroundings.h"
#include "script/names/ScriptStringLiteral.h"

namespace nubrio {

namespace {

// The reader's link keys (the page view's actions 1035 to 1038).
constexpr std::uint32_t kNextLink = 1035;
// Of the codes 1035 to 1038 only three have names here; 1038 takes the default branch in
// NavigateLinks, which steps by -1.
constexpr std::uint32_t kPreviousLink = 1036;
constexpr std::uint32_t kNextLinkAlt = 1037;

}  // namespace

// A count above zero also proves that GetPageContent() is not null. The other methods use the page
// pointer without a check of their own, so they must ask Count() first.
std::int32_t AreaFocus::Count() {
  PageContent* page = m_shown.GetPageContent();
  return page != nullptr && m_shown.GetCurrentContent() == page ? page->AreaCount() : 0;
}

// A negative index starts from the first area. With 5 areas, -1 gives 0, 3 gives 4, and 4 gives -1
// because nothing follows.
std::int32_t AreaFocus::FindNext(std::int32_t index) {
  const std::int32_t next = index < 0 ? 0 : index + 1;
  return next < Count() ? next : -1;
}

// A negative index, or one beyond the count, starts from the end. With 5 areas, -1 and 5 both give
// 4, 3 gives 2, and 0 gives -1.
std::int32_t AreaFocus::FindPrevious(std::int32_t index) {
  const std::int32_t count = Count();
  const std::int32_t previous = (index < 0 || index > count ? count : index) - 1;
  return previous >= 0 ? previous : -1;
}

void AreaFocus::Focus(std::int32_t index) {
  if (Count() == 0) {
    return;
  }
  PageContent& page = *m_shown.GetPageContent();
  // The index is only a request: m_focused takes what the page reports afterwards, so the two
  // agree even if the page settles on another area.
  page.FocusAreaAt(index);
  m_focused = page.FocusedArea();
}

// The page's own focused index decides here, not m_focused. True means that a focused area was
// found and handed to Activate, even if that area had nothing to open.
bool AreaFocus::ActivateFocused() {
  ClickArea* area = Count() > 0 ? m_shown.GetPageContent()->AreaAt(m_shown.GetPageContent()->FocusedArea()) : nullptr;
  if (area == nullptr) {
    return false;
  }
  Activate(*area, nullptr);
  return true;
}

// The output is written only on success, so the caller's slice keeps its value when this returns
// false.
bool AreaFocus::GetFocusedPictureUrl(StringSlice& url) {
  ClickArea* area = Count() > 0 ? m_shown.GetPageContent()->AreaAt(m_shown.GetPageContent()->FocusedArea()) : nullptr;
  if (area == nullptr || !area->target || area->target->kind != LinkKind::kUrl || !area->target->fullPicture) {
    return false;
  }
  url = area->target->text;
  return true;
}

bool AreaFocus::GetCall(std::int32_t index, StringSlice& text, std::int32_t& number) {
  ClickArea* area = Count() > 0 ? m_shown.GetPageContent()->AreaAt(index) : nullptr;
  if (area == nullptr || !area->target || area->target->kind != LinkKind::kScript) {
    return false;
  }
  // For go('ab', 3) the opening mark is found at 2, the middle one at 6 and the closing one at 10.
  // The text is then the range 4 to 6, "ab", and the digits are the range 8 to 10, " 3", which
  // needs the trim before parsing. A position at or past the length means not found.
  const StringSlice& call = area->target->text;
  StringSlice open(std::u16string_view(u"('"));
  StringSlice middle(std::u16string_view(u"',"));
  StringSlice close(std::u16string_view(u")"));
  const std::uint32_t first = call.Find(open, 0);
  if (first >= call.Length()) {
    return false;
  }
  const std::uint32_t second = call.Find(middle, first + 2);
  if (second >= call.Length()) {
    return false;
  }
  const std::uint32_t third = call.Find(close, second + 2);
  if (third >= call.Length()) {
    return false;
  }
  StringSlice quoted;
  quoted.AssignBetween(call, first + 2, second);
  StringSlice digits;
  digits.AssignBetween(call, second + 2, third);
  digits.Trim(true, true);
  // The text is unescaped before the number is parsed, so text may already be filled when a bad
  // number makes this return false.
  return ScriptUnescapeStringLiteral(quoted, text) && digits.ParseInteger(10, number);
}

// An object takes precedence: once the area has one, its link is not followed, whatever
// ActivateObject answers. The point is null when the keys activate the area.
void AreaFocus::Activate(ClickArea& area, const Point* point) {
  if (area.object) {
    (void)area.ActivateObject();
    return;
  }
  if (!area.target) {
    return;
  }
  // Following the link may replace the page that made it.
  RefPtr<LinkTarget> link;
  // Adopt takes over the reference that Copy returns, so the copy lives until this method ends,
  // whatever becomes of the area.
  link.Adopt(area.target->Copy());
  if (!link || !DetachLinkStrings(*link)) {
    return;
  }
  if (link->kind != LinkKind::kNone) {
    (void)m_links.Follow(nullptr, link.Get(), point, nullptr);
  } else if (!link->secondText.IsEmpty() && m_view.Services().messages != nullptr) {
    m_view.Services().messages->ShowTextPopup(link->secondText, point);
  }
}

void AreaFocus::NavigateLinks(std::uint32_t action, bool /*noneFocused*/, bool pageEndsWithBreak) {
  // In a frame the keys first reach the page's links, then, past them, the
  // next (or previous) frame that can take the focus; without one they
  // step pages.
  const bool forward = action == kNextLink || action == kNextLinkAlt;
  if (FrameHost* host = m_membership.GetHost()) {
    const std::int32_t count = Count();
    // With no area focused yet, the first press enters the page at its near end: area 0 going
    // forward, or count - 1 going back.
    if (count > 0 && m_shown.GetPageContent()->FocusedArea() < 0) {
      Focus(forward ? FindNext(-1) : FindPrevious(count));
      return;
    }
    if (host->MoveFrameFocus(forward)) {
      return;
    }
  }
  std::int32_t direction = -1;
  switch (action) {
    case kNextLink:
      direction = 2;
      break;
    case kPreviousLink:
      direction = -2;
      break;
    case kNextLinkAlt:
      direction = pageEndsWithBreak ? 2 : 1;
      break;
    default:
      break;
  }
  // The last argument is 1 for kNextLinkAlt and 255 for the other keys. Only when no step is made
  // does the focus command get queued.
  if (m_navigator.StepPages(direction, 1, action == kNextLinkAlt ? 1 : 255)) {
    return;
  }
  if (ActionRunner* actions = m_view.Services().actions) {
    actions->QueueAction(FrameMembership::kApplyFocusCommand);
  }
}

}  // namespace nubrio
