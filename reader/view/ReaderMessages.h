#pragma once

// Showing a message to the reader: the message boxes of the string table,
// and the panes of text over the page that a tap or a timer closes.

#include <cstdint>
#include <span>

#include "core/geometry/Geometry.h"
#include "core/text/StringSlice.h"
#include "library/host/MessageBoxStyle.h"

namespace nubrio {

class ReaderMessages {
 public:
  // Message boxes from the string table (captionId kNoCaption: none); true
  // when the user chose OK.
  virtual bool ShowMessage(std::int32_t captionId, std::uint32_t textId, MessageBoxStyle style) = 0;
  // The text's "%1", "%2"... replaced by the arguments first.
  virtual bool ShowFormattedMessage(std::int32_t captionId, std::uint32_t textId, MessageBoxStyle style,
                                    std::span<const StringSlice> arguments) = 0;
  // A pane of text over the page: at the point, else (and always in mode
  // 2) in the middle of the reading area; it closes as a look-up's does.
  virtual void ShowTextPopup(const StringSlice& text, const Point* point, std::uint32_t mode = 0) = 0;
  // A notice in the middle of the reading area, closed again after the
  // milliseconds.
  virtual void FlashText(const StringSlice& text, std::uint32_t milliseconds) = 0;

 protected:
  ~ReaderMessages() = default;
};

}  // namespace nubrio
