#include "platform/ctl/MessageBox.h"

#include <deque>
#include <ostream>
#include <string>

#include "platform/ctl/Console.h"
#include "platform/ctl/MessageBoxWindow.h"
#include "platform/backend/Utf8.h"

namespace nubrio::platform {

namespace {

bool g_headless = false;
std::deque<int> g_answers;

constexpr const WCHAR* kDefaultCaption = u"Error";

// One line whatever the text holds.
std::string Quoted(std::u16string_view text) {
  std::string line;
  for (char c : Utf16ToUtf8(text)) {
    switch (c) {
      case '\n': line += "\\n"; break;
      case '\r': line += "\\r"; break;
      case '"': line += "\\\""; break;
      default: line += c; break;
    }
  }
  return '"' + line + '"';
}

int AnswerHeadless(const WCHAR* text, const WCHAR* caption, bool hasCancel) {
  int answer = IDOK;
  if (!g_answers.empty()) {
    answer = g_answers.front();
    g_answers.pop_front();
  }
  if (!hasCancel) {
    answer = IDOK;
  }
  std::ostream& out = ConsoleOutput();
  out << "message " << Quoted(caption) << ' ' << Quoted(text != nullptr ? text : u"") << " -> "
      << (answer == IDOK ? "ok" : "cancel") << '\n';
  out.flush();
  return answer;
}

}  // namespace

int MessageBoxW(HWND owner, const WCHAR* text, const WCHAR* caption, UINT type) {
  bool hasCancel = (type & MB_TYPEMASK) == MB_OKCANCEL;
  const WCHAR* shownCaption = caption != nullptr ? caption : kDefaultCaption;
  if (g_headless) {
    return AnswerHeadless(text, shownCaption, hasCancel);
  }
  return RunMessageBoxWindow(owner, text != nullptr ? text : u"", shownCaption, hasCancel);
}

void SetMessageBoxesHeadless(bool headless) { g_headless = headless; }

bool AreMessageBoxesHeadless() { return g_headless; }

void QueueMessageBoxAnswer(int answer) { g_answers.push_back(answer == IDCANCEL ? IDCANCEL : IDOK); }

void ClearMessageBoxAnswers() { g_answers.clear(); }

}  // namespace nubrio::platform
