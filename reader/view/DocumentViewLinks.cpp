// Following links: every active thing on a page ends in a link record, and
// its kind says what happens — a URL navigated, a text position reached,
// a widget's script run, a dictionary entry shown, or a host command run.
// Also the page's clickable areas, which hold those links.
#include <algorithm>
#include <vector>

#include "layout/markup/ClickArea.h"
#include "layout/style/LinkTarget.h"
#include "reader/frame/ReaderFrame.h"
#include "reader/view/DocumentView.h"
#include "reader/view/LinkStrings.h"
#include "reader/view/PageContent.h"
#include "script/names/ScriptStringLiteral.h"

namespace nubrio {

namespace {

// The member code of the request a position link (kind 2) makes: it has
// no script name.
constexpr std::uint32_t kPositionRequest = 75;
// A link to one entry of a book's index, a kind the link table names only
// by its number.
constexpr std::uint32_t kIndexEntryKind = 8;

constexpr std::uint32_t KindCode(LinkKind kind) { return static_cast<std::uint32_t>(kind); }

constexpr char16_t kRedirectTitle[] = u"oeb:redirect?title=";
// The primary language of a language id.
constexpr std::uint32_t kPrimaryLanguageMask = 0x3FF;

bool BuildLookupRequest(const LinkTarget& link, LookupRequest& request) {
  request.firstText = link.secondText;
  request.secondText = link.thirdText;
  StringSlice before;
  StringSlice after;
  std::uint32_t quote = 0;
  if (link.text.FindChar('`', quote, 0, StringSlice::kToEnd)) {
    before.AssignRange(link.text, 0, quote);
    after.AssignTail(link.text, quote + 1);
  } else {
    after = link.text;
  }
  request.language = link.values[0] & kPrimaryLanguageMask;
  request.index = static_cast<std::int32_t>(link.number);
  request.lastText = before;
  return request.title.AppendChars(kRedirectTitle) && request.title.Append(after);
}

}  // namespace

bool DocumentView::FollowLink(ScriptObject* source, const LinkTarget* link, const Point* point,
                              StringSlice* result) {
  if (link == nullptr) {
    return false;
  }
  const std::uint32_t kind = KindCode(link->kind);
  switch (kind) {
    case KindCode(LinkKind::kUrl):
      if (!link->targetName.IsEmpty()) {
        return NavigateTarget(link->text, link->targetName, nullptr, 1);
      }
      return Navigate(link->text, false);
    case KindCode(LinkKind::kFilePosition): {
      // A position in this document, shown in the target when that frame
      // shows the document too.
      DocumentView* target = link->targetName.IsEmpty() ? this : FindTargetFrame(link->targetName);
      if (target == nullptr || target->GetOpenDocument() != GetOpenDocument()) {
        target = this;
      }
      return target->GoToPosition(link->number);
    }
    case KindCode(LinkKind::kScript):
      return OnWidgetEvent(source, link->text, point, result);
    case kIndexEntryKind:
      return m_frame != nullptr && m_frame->ShowIndexEntry(link->number, point, link->text, link->secondText);
    case KindCode(LinkKind::kEntryList):
    case KindCode(LinkKind::kEntryListAlt): {
      if (m_frame == nullptr) {
        return false;
      }
      // The count is the link's own word: items past the list are not there.
      const std::size_t count = std::min<std::size_t>(link->number, link->items.size());
      const std::vector<LinkEntryItem> items(link->items.begin(),
                                             link->items.begin() + static_cast<std::ptrdiff_t>(count));
      return m_frame->FollowIndexLink(items, link->text, link->secondText, point,
                                      kind == KindCode(LinkKind::kEntryListAlt));
    }
    case KindCode(LinkKind::kKey): {
      LookupRequest request;
      return BuildLookupRequest(*link, request) && ShowLookupResult(request);
    }
    default:
      break;
  }
  HostCommand command(link->values[1], link->values[0]);
  bool built = true;
  if (kind == KindCode(LinkKind::kBookPosition)) {
    command = HostCommand(kPositionRequest, 0);
    StringSlice number;
    built = number.AppendUnsigned(link->number, 10) && command.Append(number, true);
    ParsedUrl url;
    return built && url.Parse(link->text, true) && OpenInternalPage(url, command);
  }
  if (kind == KindCode(LinkKind::kPairWithNumber)) {
    built = command.AppendNumber(static_cast<std::int32_t>(link->number));
  } else if (kind == KindCode(LinkKind::kPairWithText)) {
    built = command.Append(link->text, false);
  }
  const bool done = built && m_scripts.RunHostCommand(command, point, nullptr);
  if (result != nullptr) {
    result->Release();
  }
  return done;
}

std::int32_t DocumentView::CountAreas() {
  return m_content != nullptr && m_content == m_pageContent.get() ? m_pageContent->AreaCount() : 0;
}

std::int32_t DocumentView::FindNextArea(std::int32_t index) {
  const std::int32_t next = index < 0 ? 0 : index + 1;
  return next < CountAreas() ? next : -1;
}

std::int32_t DocumentView::FindPreviousArea(std::int32_t index) {
  const std::int32_t count = CountAreas();
  const std::int32_t previous = (index < 0 || index > count ? count : index) - 1;
  return previous >= 0 ? previous : -1;
}

void DocumentView::FocusArea(std::int32_t index) {
  if (CountAreas() == 0) {
    return;
  }
  m_pageContent->FocusAreaAt(index);
  m_focusedArea = m_pageContent->FocusedArea();
}

bool DocumentView::ActivateFocusedArea() {
  ClickArea* area = CountAreas() > 0 ? m_pageContent->AreaAt(m_pageContent->FocusedArea()) : nullptr;
  if (area == nullptr) {
    return false;
  }
  ActivateArea(*area, nullptr);
  return true;
}

bool DocumentView::GetFocusedPictureUrl(StringSlice& url) {
  ClickArea* area = CountAreas() > 0 ? m_pageContent->AreaAt(m_pageContent->FocusedArea()) : nullptr;
  if (area == nullptr || !area->target || area->target->kind != LinkKind::kUrl || !area->target->fullPicture) {
    return false;
  }
  url = area->target->text;
  return true;
}

bool DocumentView::GetAreaCall(std::int32_t index, StringSlice& text, std::int32_t& number) {
  ClickArea* area = CountAreas() > 0 ? m_pageContent->AreaAt(index) : nullptr;
  if (area == nullptr || !area->target || area->target->kind != LinkKind::kScript) {
    return false;
  }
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
  return ScriptUnescapeStringLiteral(quoted, text) && digits.ParseInteger(10, number);
}

void DocumentView::ActivateArea(ClickArea& area, const Point* point) {
  if (area.object) {
    (void)area.ActivateObject();
    return;
  }
  if (!area.target) {
    return;
  }
  // Following the link may replace the page that made it.
  RefPtr<LinkTarget> link;
  link.Adopt(area.target->Copy());
  if (!link || !DetachLinkStrings(*link)) {
    return;
  }
  if (link->kind != LinkKind::kNone) {
    (void)FollowLink(nullptr, link.Get(), point, nullptr);
  } else if (!link->secondText.IsEmpty() && m_frame != nullptr) {
    m_frame->ShowTextPopup(link->secondText, point);
  }
}

}  // namespace nubrio
