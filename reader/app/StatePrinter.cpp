/*
 * Maps a word to the lines that describe one part of the running reader. PrintReaderState compares
 * the word with those it knows and either passes the stream to another printer or writes the line
 * itself. For the latter it walks from the current application to the main document window and on
 * to its frame or view, and each link of that walk may be null. A missing link is a normal answer
 * here: a "none" line or placeholder values are written and the result stays true. Texts written
 * here are converted from UTF-16 to UTF-8 first.
 */
#include "reader/app/StatePrinter.h"

#include <charconv>
#include <cstdint>
#include <ostream>
#include <string>

#include "core/text/TextString.h"
#include "gui/controls/ListWindowPrinter.h"
#include "library/annotations/AnnotationListWindow.h"
#include "platform/backend/Utf8.h"
#include "platform/shell/Clipboard.h"
#include "platform/shell/ShellExecute.h"
#include "platform/win/WindowData.h"
#include "reader/app/Application.h"
#include "reader/app/ContentStatePrinter.h"
#include "reader/app/DocumentWindow.h"
#include "reader/app/EventCommands.h"
#include "reader/app/FrameStatePrinter.h"
#include "reader/app/ViewStatePrinter.h"
#include "reader/frame/PositionBarStrip.h"
#include "reader/frame/ReaderFrame.h"
#include "reader/view/PageContent.h"
#include "reader/view/ReaderView.h"

namespace nubrio {

namespace {

std::string Utf8(std::u16string_view text) { return platform::Utf16ToUtf8(text); }

// The path is formatted first and the anchor is added behind it. No document, or a path that
// cannot be formatted or converted, gives "-"; a path whose wide text is null counts as empty,
// which leaves the anchor alone.
std::string UrlText(const ReaderView& view) {
  if (!view.HasDocument()) {
    return "-";
  }
  TextString path;
  if (!view.GetUrl().Format(path) || !path.ConvertToUtf16()) {
    return "-";
  }
  const char16_t* wide = path.GetWide();
  std::u16string text = wide != nullptr ? std::u16string(wide, path.GetViewCharCount()) : std::u16string();
  text += view.GetUrl().GetAnchor().View();
  return Utf8(text);
}

std::string WindowText(platform::HWND window) {
  if (window == nullptr) {
    return {};
  }
  // The extra character is room for the terminating null that GetWindowTextW writes. A title of 5
  // characters gets a buffer of 6, and the resize to the copied length then drops the null; a
  // failed or empty copy leaves an empty text.
  std::u16string text(static_cast<std::size_t>(platform::GetWindowTextLengthW(window)) + 1, u'\0');
  int length = platform::GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<std::size_t>(length > 0 ? length : 0));
  return Utf8(text);
}

// The list window the frame shows, else "list none".
bool PrintShownListWindow(std::ostream& out) {
  Application* application = Application::Current();
  DocumentWindow* window = application != nullptr ? application->GetDocumentWindow() : nullptr;
  ReaderFrame* frame = window != nullptr ? window->GetFrame() : nullptr;
  // The annotation list is asked before the frame's other list windows and prints itself, so while
  // it is shown no other list is reported.
  if (frame != nullptr && frame->GetAnnotationList() != nullptr && frame->GetAnnotationList()->IsShown()) {
    frame->GetAnnotationList()->Print(out);
    return true;
  }
  const ListWindow* list = frame != nullptr ? frame->GetShownListWindow() : nullptr;
  if (list == nullptr) {
    out << "list none\n";
    return true;
  }
  PrintListWindow(*list, out);
  return true;
}

// "action N available=0|1": whether the view offers reader action N now,
// as the bars and menus ask it.
bool PrintActionState(std::string_view number, std::ostream& out) {
  std::uint32_t action = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), action);
  // The whole text has to be one number that fits 32 bits: "12" passes, while an empty text,
  // "12x", "-1" and 4294967296 are refused. The false goes back through PrintReaderState, just as
  // for an unknown word.
  if (error != std::errc() || end != number.data() + number.size()) {
    return false;
  }
  Application* application = Application::Current();
  DocumentWindow* window = application != nullptr ? application->GetDocumentWindow() : nullptr;
  ReaderView* view = window != nullptr ? window->GetView() : nullptr;
  // Only the question is asked, the action is not run. Without an application, window or view the
  // action counts as not available, and the line is still printed.
  const bool available = view != nullptr && view->GetViewPart().IsCommandEnabled(action);
  out << "action " << action << " available=" << (available ? 1 : 0) << '\n';
  return true;
}

}  // namespace

// Words are compared exactly, apart from "bar " and "action ", whose remainder is an argument. No
// word fits two tests, so their order is free. A printer's own result is passed on, so false can
// also come from a known word.
bool PrintReaderState(std::string_view word, std::ostream& out) {
  if (word == "audio") {
    return PrintAudioState(out);
  }
  if (word == "popups") {
    return PrintLookupPopups(out);
  }
  if (word == "bar" || word.starts_with("bar ")) {
    Application* current = Application::Current();
    DocumentWindow* main = current != nullptr ? current->GetDocumentWindow() : nullptr;
    if (main == nullptr || main->GetFrame() == nullptr) {
      out << "bar none\n";
      return true;
    }
    // What follows the four characters of "bar " is the argument: "bar 2" passes "2", while "bar"
    // and "bar " both pass an empty string.
    return main->GetFrame()->PrintBar(out, std::string(word.size() > 4 ? word.substr(4) : std::string_view()));
  }
  if (word.starts_with("action ")) {
    return PrintActionState(word.substr(7), out);
  }
  if (word == "annotations") {
    return PrintAnnotations(out);
  }
  if (word == "picture") {
    return PrintPictureState(out);
  }
  if (word == "scroll") {
    return PrintScrollState(out);
  }
  if (word == "tables") {
    return PrintTableState(out);
  }
  if (word == "content") {
    return PrintContentState(out);
  }
  if (word == "frames") {
    return PrintFrameState(out);
  }
  if (word == "page") {
    return PrintPageState(out);
  }
  if (word == "anchors") {
    return PrintAnchorState(out);
  }
  if (word == "searchbox") {
    return PrintSearchBoxState(out);
  }
  if (word == "shell") {
    // Nothing is printed when no request is waiting. A request that was not accepted ends in "
    // refused", behind the closing quote of its parameters.
    for (const platform::ShellRequest& request : platform::TakeShellRequests()) {
      out << "shell verb=\"" << Utf8(request.verb) << "\" file=\"" << Utf8(request.file) << "\" params=\""
          << Utf8(request.parameters) << "\"" << (request.accepted ? "" : " refused") << '\n';
    }
    return true;
  }
  if (word == "clipboard") {
    out << "clipboard \"" << Utf8(platform::GetClipboardText()) << "\"\n";
    return true;
  }
  if (word == "desktop-clipboard") {
    std::u16string text;
    if (platform::GetDesktopClipboardText(text)) {
      out << "desktop-clipboard \"" << Utf8(text) << "\"\n";
    } else {
      out << "desktop-clipboard none\n";
    }
    return true;
  }
  if (word == "listwindow") {
    return PrintShownListWindow(out);
  }
  if (word == "posbar") {
    Application* current = Application::Current();
    DocumentWindow* main = current != nullptr ? current->GetDocumentWindow() : nullptr;
    PositionBarStrip* strip = main != nullptr && main->GetFrame() != nullptr ? main->GetFrame()->GetPositionStrip() : nullptr;
    if (strip == nullptr) {
      out << "posbar shown=0\n";
    } else {
      strip->Print(out);
    }
    return true;
  }
  // The last word left; anything else that got this far is unknown, and nothing has been written
  // for it.
  if (word != "state") {
    return false;
  }
  Application* application = Application::Current();
  DocumentWindow* window = application != nullptr ? application->GetDocumentWindow() : nullptr;
  ReaderView* view = window != nullptr ? window->GetView() : nullptr;
  if (view == nullptr) {
    // Has the same fields in the same order as the full line below, so a reader of the output
    // needs one format only; a new field has to be added to both.
    out << "state url=- kind=0 page=-1 start=-1 end=-1 history=0/0 bar=0 posbar=0 title=\"\"\n";
    return true;
  }
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  const PageContent* page = view->GetPageContent();
  // The two numbers count only when the page reports a range; otherwise both print as -1. They are
  // widened to 64 bits for that: beside an unsigned 32-bit value, the -1 would turn into
  // 4294967295.
  bool range = page != nullptr && page->GetPageRange(start, end);
  out << "state url=" << UrlText(*view) << " kind=" << static_cast<std::uint32_t>(view->GetContentKind())
      << " page=" << (page != nullptr ? page->GetPageNumber() : -1)
      << " start=" << (range ? static_cast<std::int64_t>(start) : -1)
      << " end=" << (range ? static_cast<std::int64_t>(end) : -1)
      << " history=" << view->Navigation().History().Index() << '/' << view->Navigation().History().Count()
      << " bar=" << (window->GetFrame() != nullptr ? window->GetFrame()->GetVisibleBar() : 0)
      << " posbar=" << (window->GetFrame() != nullptr && window->GetFrame()->IsPositionBarShown() ? 1 : 0) << " title=\""
      << WindowText(application->GetWindow()) << "\"\n";
  return true;
}

}  // namespace nubrio
