/*
 * Carries out the commands of an events file on the main window's document window and prints parts
 * of its state. RunEventCommand takes the verb apart from its words and hands the work to the
 * frame (actions, posted menu commands, look-ups) or to the view's scripts (script text, host
 * commands). Its result tells whether the command was understood, and not whether the work
 * succeeded. The query functions look the window up afresh on each call and cope with a missing
 * one, so they can run before the window is complete.
 */
#include "reader/app/EventCommands.h"

#include <charconv>
#include <ostream>
#include <string>

#include "book/sidefile/AnnotationListing.h"
#include "library/host/HostCommand.h"
#include "platform/backend/Utf8.h"
#include "platform/win/MessageLoop.h"
#include "reader/app/Application.h"
#include "reader/app/DocumentWindow.h"
#include "reader/frame/FrameAudio.h"
#include "reader/frame/LookupWindows.h"
#include "reader/frame/ReaderFrame.h"
#include "reader/frame/WaitNotice.h"
#include "reader/view/ReaderView.h"
#include "script/names/ScriptName.h"

namespace nubrio {

namespace {

// Null while no application is current, and whatever the application returns otherwise; callers
// have to check the result before use.
DocumentWindow* MainDocumentWindow() {
  Application* application = Application::Current();
  return application != nullptr ? application->GetDocumentWindow() : nullptr;
}

std::uint32_t NameCode(const std::string& name) { return ScriptNames::Lookup(platform::Utf8ToUtf16(name)); }

// Turns OBJECT MEMBER and the tagged arguments after them into a host command. False when a name
// is missing or has no code, or when an argument cannot be appended.
bool BuildHostCommand(const std::vector<std::string>& words, HostCommand& command) {
  if (words.size() < 2) {
    return false;
  }
  // The constructor takes the member's code before the object's, the reverse of the order of the
  // words.
  command = HostCommand(NameCode(words[1]), NameCode(words[0]));
  for (std::size_t i = 2; i < words.size(); ++i) {
    // The first two characters are the tag and are cut off: "n:5" is appended as "5" with the
    // number flag true, "t:5" as the same text with the flag false.
    const std::string_view word(words[i]);
    const std::u16string text = platform::Utf8ToUtf16(word.substr(2));
    if (!command.Append(StringSlice(std::u16string_view(text)), word.starts_with("n:"))) {
      return false;
    }
  }
  return command.GetObject() != kNoNameCode && command.GetMember() != kNoNameCode;
}

}  // namespace

bool RunEventCommand(std::string_view verb, const std::vector<std::string>& words, std::ostream& /*out*/) {
  DocumentWindow* window = MainDocumentWindow();
  // Checked once here for all verbs, so the branches below use the frame and the view without
  // further tests.
  if (window == nullptr || window->GetFrame() == nullptr || window->GetView() == nullptr) {
    return false;
  }
  if (verb == "action" || verb == "command") {
    std::uint32_t number = 0;
    const std::string& word = words.empty() ? std::string() : words[0];
    // Both tests are needed: from_chars reads "12x" as 12 without an error and just stops at the
    // x, which the end test refuses. An empty word and a number beyond 32 bits are caught by the
    // error code.
    auto [end, code] = std::from_chars(word.data(), word.data() + word.size(), number);
    if (code != std::errc() || end != word.data() + word.size()) {
      return false;
    }
    if (verb == "command") {
      // As a menu choice arrives: posted, handled once the events file
      // lets the loop run.
      platform::HWND main = window->GetFrame()->GetMainWindow();
      // A null handle has to be refused first, as PostMessageW would then post to the calling
      // thread's queue and still report success.
      return main != nullptr && platform::PostMessageW(main, platform::WM_COMMAND, number, 0);
    }
    // Runs to its end inside this call, unlike the posted command above.
    window->GetFrame()->ExecuteAction(number);
    return true;
  }
  if (verb == "lookup-word") {
    // The word is remembered as a look-up would leave it, with nothing
    // selected, and action 45 looks it up.
    std::uint32_t language = 0;
    // The language is optional and stays 0 when left out; "1033" would give 0x409.
    if (words.empty() || (words.size() > 1 && std::from_chars(words[1].data(), words[1].data() + words[1].size(),
                                                               language).ec != std::errc())) {
      return false;
    }
    const std::u16string word = platform::Utf8ToUtf16(words[0]);
    window->GetFrame()->SetRememberedText(StringSlice(std::u16string_view(word)),
                                          static_cast<std::uint16_t>(language));
    window->GetFrame()->ExecuteAction(ReaderAction::kLookUp);
    return true;
  }
 if (verb == "command") {
    std::uint32_t id = 0;
    const std::string& word = words.empty() ? std::string() : words[0];
    auto [end, code] = std::from_chars(word.data(), word.data() + word.size(), id);
    if (code != std::errc() || end != word.data() + word.size() || id > 0xFFFF) {
      return false;
    }
    // As a button or a menu item sends it.
    (void)platform::SendMessageW(window->GetFrame()->GetMainWindow(), platform::WM_COMMAND, id, 0);
    return true;
  }
  if (verb == "script") {
    // Without a word an empty script is run, which still counts as a known command.
    const std::u16string text = platform::Utf8ToUtf16(words.empty() ? std::string() : words[0]);
    // A script that fails has said so as a page's would.
    (void)window->GetView()->Scripts().RunWidgetEvent(nullptr, StringSlice(std::u16string_view(text)), nullptr);
    return true;
  }
  HostCommand command;
  if (verb != "host" || !BuildHostCommand(words, command)) {
    return false;
  }
  // A command that runs and fails is still a command the reader knows.
  (void)window->GetView()->Scripts().RunHostCommand(command, nullptr);
  return true;
}

// With no open annotation file nothing is printed, and the result is still true.
bool PrintAnnotations(std::ostream& out) {
  DocumentWindow* window = MainDocumentWindow();
  ReaderView* view = window != nullptr ? window->GetView() : nullptr;
  AnnotationFile* file = view != nullptr ? view->Session().GetAnnotationFile() : nullptr;
  if (file != nullptr) {
    ListAnnotations(*file, out);
  }
  return true;
}

// A missing window or view counts as silent, so a wait for the end of speech does not hang on it.
bool IsReaderSpeaking() {
  DocumentWindow* window = MainDocumentWindow();
  return window != nullptr && window->GetView() != nullptr && window->GetView()->Speech().IsSpeaking();
}

bool PrintAudioState(std::ostream& out) {
  DocumentWindow* window = MainDocumentWindow();
  ReaderFrame* frame = window != nullptr ? window->GetFrame() : nullptr;
  if (frame == nullptr) {
    // The same fields as the full line below, so a script reading the output needs no special
    // case; -1 marks the unknown duration.
    out << "audio track=0/0 position=0 duration=-1 playing=0\n";
    return true;
  }
  FrameAudio& audio = frame->GetAudio();
  WaveOutPlayer& player = audio.Player();
  out << "audio track=" << player.TrackIndex() << '/' << audio.TrackCount() << " position=" << player.Position()
      << " duration=" << player.GetDuration() << " playing=" << (player.IsPlaying() ? 1 : 0) << '\n';
  return true;
}

bool PrintLookupPopups(std::ostream& out) {
  DocumentWindow* window = MainDocumentWindow();
  ReaderFrame* frame = window != nullptr ? window->GetFrame() : nullptr;
  if (frame != nullptr) {
    frame->GetLookupWindows().Describe(out);
    // The wait notice exists just some of the time, and its text follows that of the pop-ups.
    if (frame->GetWaitNotice() != nullptr) {
      frame->GetWaitNotice()->Describe(out);
    }
  }
  return true;
}

}  // namespace nubrio
