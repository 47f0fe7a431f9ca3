// The reader view's side of its frames: the targets that a frame's links
// name, a frame's own navigation, the focus moves between frames (commands
// 88 and 90), the commands the focused frame takes, and what a saved place
// keeps of the frames.
#include "reader/frame/ReaderFrame.h"
#include "reader/view/LinkStrings.h"
#include "reader/view/ReaderView.h"
#include "reader/view/ViewObserver.h"

namespace nubrio {

namespace {

// Back goes through the view's history, which holds every frame's moves.
constexpr std::uint32_t kBackCommand = 23;

}  // namespace

DocumentView* ReaderView::FindTargetFrameFrom(DocumentView& from, const StringSlice& target) {
  if (&from == this) {
    return FindTargetFrame(target);
  }
  const std::u16string_view name = target.View();
  if (name.empty() || name == u"_self") {
    return &from;
  }
  return FindTargetFrame(target);
}

bool ReaderView::NavigateFrame(DocumentView& frame, const StringSlice& url, bool absolute) {
  if (GetObserver() != nullptr && !GetObserver()->OnNavigate(*this, url, GetObserverContext())) {
    return false;
  }
  if (IsWebLink(url)) {
    if (GetReaderFrame() != nullptr) {
      GetReaderFrame()->OpenWebLink(url);
    }
    return false;
  }
  ParsedUrl parsed;
  ParsedUrl base;
  if (!frame.Navigation().GetBaseUrl(base) || !parsed.SetText(url, absolute ? nullptr : &base)) {
    return false;
  }
  if (parsed.IsDocumentKind()) {
    return frame.Navigation().NavigateInternal(url, absolute);
  }
  // The library, the bookmarks and the other pages of the reader take the
  // whole window.
  StringSlice full;
  return parsed.GetFullText(full) && Navigate(full, true);
}

bool ReaderView::MoveFrameFocus(bool forward) { return m_frames.IsShown() && m_frames.MoveFocus(forward, false); }

bool ReaderView::ResolveFrameSource(const StringSlice& source, ParsedUrl& url) {
  ParsedUrl base;
  if (!source.View().starts_with(u'#')) {
    return Navigation().GetBaseUrl(base) && url.SetText(source, &base);
  }
  StringSlice text;
  return GetUrl().BuildText(text, true) && text.Append(source) && url.SetText(text, nullptr);
}

void ReaderView::ApplyFontSize() {
  DocumentView::ApplyFontSize();
  for (std::uint32_t i = 0; i < m_frames.Count(); ++i) {
    m_frames.FrameAt(i).ApplyFontSize();
  }
}

void ReaderView::GetFocusPath(std::vector<std::uint32_t>& path) {
  if (m_frames.IsShown()) {
    m_frames.GetFocusPath(path);
  } else {
    DocumentView::GetFocusPath(path);
  }
}

void ReaderView::RestoreFocusPath(const std::vector<std::uint32_t>& path) {
  if (path.size() > 1) {
    m_frames.SetPendingPath(path);
  } else {
    DocumentView::RestoreFocusPath(path);
  }
}

bool ReaderView::WriteFrameStates(ByteStream& stream) { return !m_frames.IsShown() || m_frames.WriteStates(stream); }

void ReaderView::ReadFrameStates(ByteStream& stream) { m_frames.ReadStates(stream); }

bool ReaderView::DoFrameCommand(std::uint32_t command, std::uint32_t argument, bool& done) {
  if (!m_frames.IsShown()) {
    return false;
  }
  switch (command) {
    case kFrameFocusCommand:
      // Past the last frame the focus comes round to the first.
      done = m_frames.MoveFocus(argument == 0, true);
      return true;
    case kApplyFocusCommand:
      done = m_frames.ApplyFocus();
      return true;
    case kBackCommand:
      return false;
    default:
      break;
  }
  DocumentView* focused = m_frames.Focused();
  if (focused == nullptr) {
    return false;
  }
  done = focused->GetViewPart().DoCommand(command, argument);
  return true;
}

bool ReaderView::IsFrameCommandEnabled(std::uint32_t command, bool& enabled) {
  if (!m_frames.IsShown()) {
    return false;
  }
  if (command == kFrameFocusCommand || command == kApplyFocusCommand) {
    enabled = true;
    return true;
  }
  DocumentView* focused = m_frames.Focused();
  if (focused == nullptr) {
    return false;
  }
  enabled = focused->GetViewPart().IsCommandEnabled(command);
  return true;
}

}  // namespace nubrio
