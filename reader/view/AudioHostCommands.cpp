#include "reader/view/AudioHostCommands.h"

#include "reader/frame/FrameAudio.h"
#include "reader/frame/ReaderFrame.h"

namespace nubrio {

namespace {

// Member codes of the script name table.
namespace Member {
inline constexpr std::uint32_t kRead = 101;
inline constexpr std::uint32_t kSay = 102;
inline constexpr std::uint32_t kPlay = 116;
inline constexpr std::uint32_t kStop = 117;
inline constexpr std::uint32_t kSetVolume = 118;
inline constexpr std::uint32_t kPause = 132;
inline constexpr std::uint32_t kResume = 133;
inline constexpr std::uint32_t kShow = 134;
inline constexpr std::uint32_t kGoToTrack = 135;
}  // namespace Member

// The page command that reads aloud from the shown page's start.
constexpr std::uint32_t kReadAloudCommand = 85;

bool ArgumentNumber(const HostCommand& command, std::size_t i, std::uint32_t& value) {
  return i < command.arguments.size() && command.arguments[i].ParseUnsigned(10, value);
}

bool RunAudio(DocumentView& view, const HostCommand& command) {
  ReaderFrame* frame = view.GetReaderFrame();
  if (command.member == Member::kShow) {
    return view.ReopenWithRequest(command);
  }
  if (frame == nullptr) {
    return false;
  }
  FrameAudio& audio = frame->GetAudio();
  std::uint32_t number = 0;
  switch (command.member) {
    case Member::kPlay: return !command.arguments.empty() && audio.PlayUrl(command.arguments[0], true);
    case Member::kStop: audio.Stop(); return true;
    case Member::kPause: audio.Pause(); return true;
    case Member::kResume: audio.Resume(); return true;
    case Member::kSetVolume:
      if (!ArgumentNumber(command, 0, number)) {
        return false;
      }
      audio.SetVolume(number);
      return true;
    case Member::kGoToTrack:
      return ArgumentNumber(command, 0, number) && number <= 0x7FFFFFFF &&
             audio.PlayTrack(static_cast<int>(number), false, 0);
    default: return false;
  }
}

bool RunVoice(DocumentView& view, const HostCommand& command) {
  switch (command.member) {
    case Member::kRead: return view.GetViewPart().DoCommand(kReadAloudCommand, 0);
    case Member::kSay:
      if (command.arguments.empty()) {
        return false;
      }
      view.SpeakText(command.arguments[0]);
      return true;
    default: return false;
  }
}

}  // namespace

bool RunAudioHostCommand(DocumentView& view, const HostCommand& command) {
  switch (command.object) {
    case kAudioObject: return RunAudio(view, command);
    case kVoiceObject: return RunVoice(view, command);
    default: return false;
  }
}

}  // namespace nubrio
