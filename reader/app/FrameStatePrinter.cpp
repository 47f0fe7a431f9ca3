#include "reader/app/FrameStatePrinter.h"

#include <ostream>
#include <string>

#include "core/text/TextString.h"
#include "platform/backend/Utf8.h"
#include "reader/app/Application.h"
#include "reader/app/DocumentWindow.h"
#include "reader/view/PageContent.h"
#include "reader/view/ReaderView.h"

namespace nubrio {

namespace {

// Gives "-" when there is no document or its address cannot be formatted or converted to UTF-16;
// otherwise the path with the anchor added at its end.
std::string FrameUrl(const DocumentView& view) {
  TextString path;
  if (!view.HasDocument() || !view.GetUrl().Format(path) || !path.ConvertToUtf16() || path.GetWide() == nullptr) {
    return "-";
  }
  std::u16string text(path.GetWide(), path.GetViewCharCount());
  text += view.GetUrl().GetAnchor().View();
  return platform::Utf16ToUtf8(text);
}

std::string PathText(const std::vector<std::uint32_t>& path) {
  std::string text;
  for (std::uint32_t index : path) {
    // The dot goes before each index but the first: 0, 2, 1 gives "0.2.1", and an empty path gives
    // empty text.
    text += (text.empty() ? "" : ".") + std::to_string(index);
  }
  return text;
}

}  // namespace

bool PrintFrameState(std::ostream& out) {
  Application* application = Application::Current();
  DocumentWindow* window = application != nullptr ? application->GetDocumentWindow() : nullptr;
  ReaderView* view = window != nullptr ? window->GetView() : nullptr;
  if (view == nullptr) {
    out << "frames count=0 focus=-1 truncated=0\n";
    return true;
  }
  ViewFrames& frames = view->GetFrames();
  out << "frames count=" << frames.Count() << " focus=" << frames.FocusedIndex()
      << " truncated=" << (frames.IsTruncated() ? 1 : 0) << '\n';
  for (std::uint32_t i = 0; i < frames.Count(); ++i) {
    DocumentView& frame = frames.FrameAt(i);
    // Null for a frame without page content, which then prints page=-1 and area=-1.
    const PageContent* page = frame.GetPageContent();
    const Rect& rect = frame.GetViewPart().GetRect();
    out << "frame " << i << " path=" << PathText(frames.PathAt(i)) << " name=\""
        << platform::Utf16ToUtf8(frames.NameAt(i).View()) << "\" rect=" << rect.x << ',' << rect.y << ','
        << rect.width << ',' << rect.height << " url=" << FrameUrl(frame)
        << " page=" << (page != nullptr ? page->GetPageNumber() : -1)
        << " area=" << (page != nullptr ? const_cast<PageContent*>(page)->FocusedArea() : -1) << '\n';
  }
  return true;
}

}  // namespace nubrio
