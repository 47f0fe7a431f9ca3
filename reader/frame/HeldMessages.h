#pragma once

// Messages held back while the window that they concern is not yet shown:
// a start whose document does not open tells so over the page that shows
// instead, never over a window still blank. Questions are never held, as
// their answer is wanted at once.

#include <cstdint>
#include <string>
#include <vector>

#include "reader/frame/ReaderController.h"

namespace nubrio {

class HeldMessages {
 public:
  struct Message {
    std::int32_t captionId = kNoCaption;
    std::u16string text;
    MessageBoxStyle style = MessageBoxStyle::kInformation;
  };

  void Hold() { m_holding = true; }
  // True when the message was kept, to be shown by the caller of Release.
  [[nodiscard]] bool Keep(std::int32_t captionId, const StringSlice& text, MessageBoxStyle style);
  // Stops holding; the messages kept, in order.
  [[nodiscard]] std::vector<Message> Release();

 private:
  bool m_holding = false;
  std::vector<Message> m_messages;
};

}  // namespace nubrio
