#pragma once

// What a page shown over the reading window (a word list, the search
// history, the word search) uses of the window around it: its timers and
// settings, its full screen, the person's answers, the room of the page,
// and the dictionaries a typed word is looked up in. The reader's frame
// offers it.

#include <cstdint>

namespace nubrio {

class ReaderFrameFace;
class ReaderSettings;
class StringSlice;
class TimerList;
class UserPrompts;
struct Rect;

class PageWindow {
 public:
  virtual ~PageWindow() = default;

  [[nodiscard]] virtual TimerList& WindowTimers() = 0;
  // Null until the settings are read.
  [[nodiscard]] virtual ReaderSettings* WindowSettings() const = 0;
  [[nodiscard]] virtual ReaderFrameFace& WindowFace() = 0;
  [[nodiscard]] virtual UserPrompts& Prompts() = 0;
  // The room the page is laid out in.
  [[nodiscard]] virtual const Rect& ReadingRect() const = 0;
  // The word looked up in the dictionaries of the language and handed to
  // the list page with the one that holds it (several: a pane to choose
  // from). False when none holds it.
  virtual bool AddListWordFromDictionaries(const StringSlice& word, std::uint32_t language) = 0;
};

}  // namespace nubrio
