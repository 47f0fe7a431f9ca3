#pragma once

// What the bars docked at the reading window's foot (find, go to page,
// volume) use of it: the book on show to search and the place to show a
// hit, its pages to go to, the audio's volume, and the window's foot that
// they stand on. The reader's frame offers it.

#include <cstdint>

#include "platform/Types.h"

namespace nubrio {

class Document;
class UserPrompts;

// The shown book's page count and the number of the page on show: 0 and 1
// without a view, -1 for a view that shows no pages. The count may be an
// estimate from the text's length, until the last page is found.
struct ShownPages {
  std::int64_t count = 0;
  std::int64_t number = 1;
  bool countEstimated = false;
};

class ReadingPlace {
 public:
  virtual ~ReadingPlace() = default;

  // The window the bars dock to.
  [[nodiscard]] virtual platform::HWND ProgramWindow() const = 0;
  // A bar opened, closed or changed its height: the bars are placed again
  // and the page takes the room left.
  virtual void PlaceDockedBars() = 0;
  virtual void CloseDockedPopup() = 0;
  [[nodiscard]] virtual UserPrompts& Prompts() = 0;

  // The book open in the view; null without one.
  [[nodiscard]] virtual Document* ReadDocument() const = 0;
  // The text positions of the page on show; false without one.
  [[nodiscard]] virtual bool ShownPageRange(std::uint32_t& start, std::uint32_t& end) const = 0;
  virtual void SelectFoundText(std::uint32_t start, std::uint32_t end) = 0;
  [[nodiscard]] virtual ShownPages CountShownPages() = 0;
  virtual void TurnToPage(std::int32_t page) = 0;

  // The player's volume word (the left channel in the low half).
  [[nodiscard]] virtual std::uint32_t AudioVolume() const = 0;
  virtual void SetAudioVolume(std::uint32_t volume) = 0;
};

}  // namespace nubrio
