#pragma once

// The host commands of the "audio" and "voice" objects, as page scripts
// and command links call them: the window's player (play, stop, pause,
// resume, set_volume, goto_track), the audio page (show), and reading
// aloud (read, say).

#include <cstdint>

#include "library/host/HostCommand.h"
#include "script/names/ScriptNameCode.h"

namespace nubrio {

class Navigator;
class SpeechReader;
class ViewSurroundings;

// The object codes of the script name table these commands belong to.
inline constexpr std::uint32_t kVoiceObject = static_cast<std::uint32_t>(ScriptNameCode::voice);
inline constexpr std::uint32_t kAudioObject = static_cast<std::uint32_t>(ScriptNameCode::audio);

// False for a command of another object, one its object does not have, or
// one whose arguments do not have the form it reads.
[[nodiscard]] bool RunAudioHostCommand(ViewSurroundings& view,
                                       Navigator& navigator,
                                       SpeechReader& speech,
                                       const HostCommand& command);

}  // namespace nubrio
