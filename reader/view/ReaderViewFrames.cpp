// The reader view's side of its frames: the targets that a frame's links
// name, a frame's own navigation and the focus moves between frames.
#include "reader/view/LinkStrings.h"
#include "reader/view/ReaderView.h"
#include "reader/view/ShellRequests.h"
#include "reader/view/ViewObserver.h"

namespace nubrio {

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
    if (Services().shell != nullptr) {
      Services().shell->OpenWebLink(url);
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

}  // namespace nubrio
