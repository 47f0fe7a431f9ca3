/*
 * Carries out script commands for the audio player and for speech. RunAudioHostCommand picks the
 * handler by the command's object code, and the handler then picks the operation by the member
 * code and reads its arguments from the same command. Audio commands go to the window's player,
 * except for show, which goes to the navigator; voice commands go to the speech reader, and
 * reading a page aloud also passes through the view part. No state is kept between calls.
 */
#include "reader/view/AudioHostCommands.h"

#include "reader/view/DocumentViewPart.h"
#include "reader/view/Navigator.h"
#include "reader/view/PageAudio.h"
#include "reader/view/SpeechReader.h"
#include "reader/view/ViewServices.h"
#include "reader/view/ViewSurroundings.h"
#include "script/names/ScriptName.h"

namespace nubrio {

namespace {

// Member codes of the script name table.
namespace Member {
// These are compile-time constants because the switches below use them as case labels.
inline constexpr std::uint32_t kRead = NameCode(ScriptNameCode::read);
inline constexpr std::uint32_t kSay = NameCode(ScriptNameCode::say);
inline constexpr std::uint32_t kPlay = NameCode(ScriptNameCode::play);
inline constexpr std::uint32_t kStop = NameCode(ScriptNameCode::stop);
inline constexpr std::uint32_t kSetVolume = NameCode(ScriptNameCode::set_volume);
inline constexpr std::uint32_t kPause = NameCode(ScriptNameCode::pause);
inline constexpr std::uint32_t kResume = NameCode(ScriptNameCode::resume);
inline constexpr std::uint32_t kShow = NameCode(ScriptNameCode::show);
inline constexpr std::uint32_t kGoToTrack = NameCode(ScriptNameCode::goto_track);
}  // namespace Member

// The page command that reads aloud from the shown page's start.
constexpr std::uint32_t kReadAloudCommand = 85;

bool RunAudio(ViewSurroundings& view, Navigator& navigator, const HostCommand& command) {
  PageAudio* playing = view.Services().audio;
  // This is tested before the null check because opening the audio page goes through the navigator
  // and needs no player at this point.
  if (command.GetMember() == Member::kShow) {
    return navigator.ReopenWithRequest(command);
  }
  if (playing == nullptr) {
    return false;
  }
  PageAudio& audio = *playing;
  std::uint32_t number = 0;
  StringSlice link;
  switch (command.GetMember()) {
    // A missing link argument ends the command before the player is touched.
    case Member::kPlay: return command.GetText(0, link) && audio.PlayUrl(link, true);
    // Stop, pause and resume read no arguments and report true once the player has been told,
    // whatever it was doing.
    case Member::kStop: audio.Stop(); return true;
    case Member::kPause: audio.Pause(); return true;
    case Member::kResume: audio.Resume(); return true;
    case Member::kSetVolume:
      if (!command.GetUnsigned(0, number)) {
        return false;
      }
      audio.SetVolume(number);
      return true;
    case Member::kGoToTrack:
      // The upper limit keeps the cast to int from turning a large number negative: 0x7FFFFFFF
      // passes, 0x80000000 is refused.
      return command.GetUnsigned(0, number) && number <= 0x7FFFFFFF &&
             audio.PlayTrack(static_cast<int>(number), false, 0);
    default: return false;
  }
}

// The number at an argument, 0 when there is none or it is not a number.
std::uint32_t SpeechSetting(const HostCommand& command, std::uint32_t index) {
  // The count is checked first so that an absent optional argument is never read. Callers cannot
  // tell an absent setting from an explicit 0.
  std::uint32_t value = 0;
  return command.Count() > index && command.GetUnsigned(index, value) ? value : 0;
}

// Both answer whether there is a speech plug-in to speak.
bool RunVoice(ViewSurroundings& view, SpeechReader& speech, const HostCommand& command) {
  StringSlice text;
  switch (command.GetMember()) {
    case Member::kRead:
      // The language is set before the command is sent, so that the reading it starts already has
      // it. The command's own result is dropped.
      speech.SetLanguage(SpeechSetting(command, 0));
      (void)view.GetViewPart().DoCommand(kReadAloudCommand, 0);
      return speech.IsAvailable();
    case Member::kSay:
      // The text is required and is checked first, so a command without it leaves the speech
      // language as it was. The language in argument 1 is optional and falls back to 0.
      if (!command.GetText(0, text)) {
        return false;
      }
      speech.SetLanguage(SpeechSetting(command, 1));
      speech.SpeakText(text);
      return speech.IsAvailable();
    default: return false;
  }
}

}  // namespace

bool RunAudioHostCommand(ViewSurroundings& view,
                         Navigator& navigator,
                         SpeechReader& speech,
                         const HostCommand& command) {
  // Only the audio branch uses the navigator and only the voice branch uses the speech reader.
  switch (command.GetObject()) {
    case kAudioObject: return RunAudio(view, navigator, command);
    case kVoiceObject: return RunVoice(view, speech, command);
    default: return false;
  }
}

}  // namespace nubrio
