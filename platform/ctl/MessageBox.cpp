/*
 * Settles each message box from a queue of prepared answers, from its first button in a headless
 * run, or by showing a window and waiting. MessageBoxW turns the type into a list of button ids,
 * takes at most one queued answer and fits it to a button the box has. The queue and the headless
 * flag are state shared by the whole file, set through the small functions at the end.
 */
#include "platform/ctl/MessageBox.h"

#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "platform/backend/Utf8.h"
#include "platform/ctl/Console.h"
#include "platform/ctl/MessageBoxWindow.h"
#include "platform/res/StringTable.h"
#include "platform/win/Display.h"

namespace nubrio::platform {

namespace {

bool g_headless = false;
std::deque<BoxAnswer> g_answers;

// The caption of a box that was given none, in the system's language.
constexpr UINT kDefaultCaption = 5989;

// One line whatever the text holds.
std::string Quoted(std::u16string_view text) {
  // Works on UTF-8 bytes, where the bytes of a longer sequence never equal a quote or a line
  // break.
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

// The order matters: the first button is the headless answer and the last resort of ButtonFor. The
// mask drops icon and default-button bits, so 0x124 becomes 0x04, Yes and No.
std::vector<int> Buttons(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    default: return {IDOK};
  }
}

bool Has(const std::vector<int>& buttons, int id) {
  for (int button : buttons) {
    if (button == id) {
      return true;
    }
  }
  return false;
}

// A queued answer as one of the box's buttons: ok and yes stand for each
// other, as do cancel and no.
int ButtonFor(BoxAnswer answer, const std::vector<int>& buttons) {
  const int wanted = answer == BoxAnswer::kOk ? IDOK : answer == BoxAnswer::kYes ? IDYES
                     : answer == BoxAnswer::kNo ? IDNO : IDCANCEL;
  if (Has(buttons, wanted)) {
    return wanted;
  }
  const bool positive = wanted == IDOK || wanted == IDYES;
  // A queued no on an OK and Cancel box finds no IDNO and gives IDCANCEL. On a box with only OK it
  // finds neither and falls back to IDOK.
  for (int alternative : positive ? std::vector<int>{IDOK, IDYES} : std::vector<int>{IDNO, IDCANCEL}) {
    if (Has(buttons, alternative)) {
      return alternative;
    }
  }
  return buttons.front();
}

const char* Word(int answer) {
  switch (answer) {
    case IDCANCEL: return "cancel";
    case IDYES: return "yes";
    case IDNO: return "no";
    default: return "ok";
  }
}

void PrintLine(const WCHAR* caption, const WCHAR* text, int answer) {
  std::ostream& out = ConsoleOutput();
  out << "message " << Quoted(caption) << ' ' << Quoted(text != nullptr ? text : u"") << " -> " << Word(answer) << '\n';
  out.flush();
}

}  // namespace

int MessageBoxW(HWND owner, const WCHAR* text, const WCHAR* caption, UINT type) {
  const std::vector<int> buttons = Buttons(type);
  const WCHAR* shownCaption = caption != nullptr ? caption : LoadLocalStringW(kDefaultCaption);
  TakePendingAnswers();
  bool wait = !g_headless;
  int answer = buttons.front();
  if (!g_answers.empty()) {
    const BoxAnswer queued = g_answers.front();
    g_answers.pop_front();
    // A queued wait shows the window even in a headless run; other answers skip it.
    wait = queued == BoxAnswer::kWait;
    answer = wait ? answer : ButtonFor(queued, buttons);
  }
  if (wait) {
    // Without a Cancel button, Escape answers a lone button. On a Yes and No box it is 0, so the
    // user has to pick.
    const int escape = Has(buttons, IDCANCEL) ? IDCANCEL : buttons.size() == 1 ? buttons.front() : 0;
    const std::size_t defaultIndex = (type & MB_DEFBUTTON2) != 0 ? 1 : 0;
    answer = RunMessageBoxWindow(owner, text != nullptr ? text : u"", shownCaption, buttons, escape, defaultIndex);
  }
  if (g_headless || wait) {
    PrintLine(shownCaption, text, answer);
  }
  return answer;
}

void SetMessageBoxesHeadless(bool headless) { g_headless = headless; }

bool AreMessageBoxesHeadless() { return g_headless; }

void QueueMessageBoxAnswer(BoxAnswer answer) { g_answers.push_back(answer); }

// Values other than IDCANCEL count as ok, which ButtonFor turns into Yes on a Yes and No box.
void QueueMessageBoxAnswer(int answer) {
  QueueMessageBoxAnswer(answer == IDCANCEL ? BoxAnswer::kCancel : BoxAnswer::kOk);
}

void ClearMessageBoxAnswers() { g_answers.clear(); }

}  // namespace nubrio::platform
