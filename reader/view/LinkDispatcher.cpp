// Following links: every active thing on a page ends in a link record, and
// its kind says what happens — a URL navigated, a text position reached,
// a widget's script run, a dictionary entry shown, or a host command run.
#include "reader/view/LinkDispatcher.h"

#include <algorithm>
#include <vector>

#include "core/system/ParsedUrl.h"
#include "layout/style/LinkTarget.h"
#include "library/host/HostCommand.h"
#include "reader/view/ContentSwitcher.h"
#include "reader/view/LookupRequest.h"
#include "reader/view/PageActivity.h"
#include "reader/view/PageScriptHost.h"
#include "reader/view/PlaceMoves.h"
#include "reader/view/ReaderLookups.h"
#include "reader/view/ViewServices.h"
#include "reader/view/ViewSurroundings.h"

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

bool LinkDispatcher::Follow(ScriptObject* source, const LinkTarget* link, const Point* point, StringSlice* result) {
  if (link == nullptr) {
    return false;
  }
  const std::uint32_t kind = KindCode(link->kind);
  switch (kind) {
    case KindCode(LinkKind::kUrl):
      if (!link->targetName.IsEmpty()) {
        return m_moves.NavigateTarget(link->text, link->targetName, nullptr, 1);
      }
      return m_moves.Navigate(link->text, false);
    case KindCode(LinkKind::kFilePosition):
      return m_moves.FollowToPositionIn(link->targetName, link->number);
    case KindCode(LinkKind::kScript):
      return m_activity.OnWidgetEvent(source, link->text, point, result);
    case kIndexEntryKind: {
      ReaderLookups* lookups = m_view.Services().lookups;
      return lookups != nullptr && lookups->ShowIndexEntry(link->number, point, link->text, link->secondText);
    }
    case KindCode(LinkKind::kEntryList):
    case KindCode(LinkKind::kEntryListAlt): {
      ReaderLookups* lookups = m_view.Services().lookups;
      if (lookups == nullptr) {
        return false;
      }
      // The count is the link's own word: items past the list are not there.
      const std::size_t count = std::min<std::size_t>(link->number, link->items.size());
      const std::vector<LinkEntryItem> items(link->items.begin(),
                                             link->items.begin() + static_cast<std::ptrdiff_t>(count));
      return lookups->FollowIndexLink(items, link->text, link->secondText, point,
                                      kind == KindCode(LinkKind::kEntryListAlt));
    }
    case KindCode(LinkKind::kKey): {
      LookupRequest request;
      return BuildLookupRequest(*link, request) && m_contents.ShowLookupResult(request);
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
    return built && url.Parse(link->text, true) && m_moves.OpenInternalPage(url, command);
  }
  if (kind == KindCode(LinkKind::kPairWithNumber)) {
    built = command.AppendNumber(static_cast<std::int32_t>(link->number));
  } else if (kind == KindCode(LinkKind::kPairWithText)) {
    built = command.Append(link->text, false);
  }
  const bool done = built && m_scripts.RunHostCommand(command, nullptr);
  if (result != nullptr) {
    result->Release();
  }
  return done;
}

}  // namespace nubrio
