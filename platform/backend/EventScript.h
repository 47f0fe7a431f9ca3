#pragma once

// Events files: a line per event, driving a back end as a user would.
//   tap X Y          down and up at a screen point
//   down X Y, move X Y, up X Y
//   hold X Y MS      down, wait MS milliseconds, up
//   key NAME         press and release a key (Left, Right, Up, Down, PgUp,
//                    PgDn, Home, End, Enter, Esc, Tab, Backspace, Delete,
//                    Space, F1-F6, F11, App1-App4, Plus, Minus, a letter or
//                    a digit), with optional "shift+", "ctrl+" and "alt+"
//                    prefixes
//   char TEXT        type the rest of the line (UTF-8); a blank is the
//                    space bar, as on a keyboard
//   wait MS          let MS milliseconds pass
//   shot FILE.png    save the screen
//   close            close the front window (WM_CLOSE)
//   quit             end the message loop
//   answer ok|cancel|yes|no
//                    how the next message box is answered (its first
//                    button when none was given)
//   answer wait      the next message box waits for keys and taps
//   answer file PATH|cancel
//                    how the next file dialog is answered (it waits for
//                    keys and taps when none was given)
//   answer text TEXT|cancel|wait
//                    how the next text dialog is answered (cancelled when
//                    none was given; "wait": it waits for keys and taps)
//   print WORD [ARGS] the program prints what WORD names ("unknown print
//                    WORD" when it knows no such word)
//   serve MS         answer other instances of the program for MS
//                    milliseconds of real time, or until the window that
//                    they reach closes
//   host OBJECT MEMBER [t:TEXT|n:NUMBER]...
//                    the program runs one of its host commands (as a page
//                    script would call OBJECT.MEMBER) with text and number
//                    arguments, each one word
//   action N         the program carries out its action N
//   command ID       the program's window gets WM_COMMAND ID, as a button
//                    or a menu item sends it
//   script TEXT      the program runs the rest of the line (UTF-8) as a
//                    script of the page it shows, as a widget's event
//   wait-speech MS   let the program speak until it is done, MS
//                    milliseconds of real time at most
//   resize W H       the screen becomes W x H pixels: the desktop window is
//                    resized as a user would drag it (the screen is its
//                    size once the desktop has given it), a headless screen
//                    at once; each side 16 to 4096
// Blank lines and lines starting with "#" are skipped.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Types.h"

namespace nubrio::platform {

enum class EventVerb : uint8_t {
  kTap,
  kDown,
  kMove,
  kUp,
  kHold,
  kKey,
  kChar,
  kWait,
  kShot,
  kClose,
  kQuit,
  kAnswer,
  kPrint,
  kServe,
  kHost,
  kAction,
  kWaitSpeech,
  kCommand,
  kLookupWord,
  kScript,
  kResize,
};

enum class AnswerKind : uint8_t { kOk, kCancel, kYes, kNo, kWait, kFile, kFileCancel, kText, kTextCancel, kTextWait };

struct EventStep {
  EventVerb verb = EventVerb::kQuit;
  int line = 0;
  POINT point{};  // resize: the width and the height
  uint32_t ms = 0;
  UINT key = 0;
  bool shift = false;
  bool control = false;
  bool alt = false;
  std::u16string text;  // char: the text; answer file: the path; answer text
  std::string path;     // shot: the file; print: the word and its arguments
  // host: the object, the member and the arguments; action, command: the
  // number
  std::vector<std::string> words;
  AnswerKind answer = AnswerKind::kOk;
};

struct EventScript {
  std::vector<EventStep> steps;
};

inline constexpr size_t kMaxEventSteps = 100000;
inline constexpr uint32_t kMaxEventWaitMs = 24u * 3600u * 1000u;

// False with "line N: reason" in `error` for a malformed file.
[[nodiscard]] bool ParseEventScript(std::string_view text, EventScript& script, std::string& error);
[[nodiscard]] bool LoadEventScript(const std::string& path, EventScript& script, std::string& error);

// The virtual key of a key name (case ignored), or 0.
[[nodiscard]] UINT KeyFromName(std::string_view name);

// A key with the modifiers held while it is pressed.
struct KeyChord {
  UINT key = 0;
  bool shift = false;
  bool control = false;
  bool alt = false;
};

// A key named as events files name it: a key name (KeyFromName) after any
// of the prefixes "shift+", "ctrl+" and "alt+", case ignored. Nothing for
// an unknown key; the key's own name is then in unknown.
[[nodiscard]] std::optional<KeyChord> ParseKeyChord(std::string_view name, std::string_view* unknown = nullptr);

}  // namespace nubrio::platform
