#pragma once

// What the events file asks of the running reader beyond input:
//   host OBJECT MEMBER [t:TEXT|n:NUMBER]...   a host command (the "audio"
//                                             and "voice" ones among them),
//                                             as a page script calls it
//   action N                                  reader action N
//   command N                                 WM_COMMAND N to the main
//                                             window
//   lookup-word WORD [LCID]                   WORD remembered in language
//                                             LCID, then action 45
//   print popups  what the open look-up pop-up shows
//   print annotations                         the open book's annotations,
//                                             a line each (as nubrio-tool
//                                             annotations list)
//   script TEXT                               TEXT run as a widget's event
//                                             script of the shown page
//   print audio   audio track=I/N position=P duration=D playing=0|1
//                 (the player's track of N, its second, the track's length
//                 in seconds, -1 when not known)
// and whether the reader is still busy on its own: speaking, for
// wait-speech.

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace nubrio {

// False for a command it does not know.
[[nodiscard]] bool RunEventCommand(std::string_view verb, const std::vector<std::string>& words, std::ostream& out);
[[nodiscard]] bool IsReaderSpeaking();
[[nodiscard]] bool PrintAudioState(std::ostream& out);
[[nodiscard]] bool PrintLookupPopups(std::ostream& out);
[[nodiscard]] bool PrintAnnotations(std::ostream& out);

}  // namespace nubrio
