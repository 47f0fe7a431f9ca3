#pragma once

// What the windows and pages over the reading window ask and tell the
// person: message boxes, a notice over the page, a typed word. The reader
// controller answers, so that a lower window never needs the reader to
// say a sentence.

#include <cstdint>
#include <span>
#include <string>

#include "core/text/StringSlice.h"
#include "library/host/MessageBoxStyle.h"

namespace nubrio {

class UserPrompts {
 public:
  virtual ~UserPrompts() = default;

  // A message box (captionId kNoCaption: none); true when the person chose
  // OK.
  virtual bool AskUser(std::int32_t captionId, const StringSlice& text, MessageBoxStyle style) = 0;
  // The text from the string table.
  virtual bool AskUserById(std::int32_t captionId, std::uint32_t textId, MessageBoxStyle style) = 0;
  // The table's text with "%1", "%2"... replaced by the arguments first.
  virtual bool AskUserFormatted(std::int32_t captionId, std::uint32_t textId, MessageBoxStyle style,
                                std::span<const StringSlice> arguments) = 0;
  // A notice over the page, gone after the milliseconds.
  virtual void FlashNotice(const StringSlice& text, std::uint32_t milliseconds) = 0;
  // A word typed in the input mode; false when none was.
  virtual bool AskForTypedWord(std::uint32_t inputMode, std::u16string& word) = 0;
};

}  // namespace nubrio
