/*
 * Keep copies a message only between Hold and Release, and its false leaves the message to the
 * caller; Release hands the list over and empties it.
 */
#include "reader/frame/HeldMessages.h"

#include <utility>

namespace nubrio {

bool HeldMessages::Keep(std::int32_t captionId, const StringSlice& text, MessageBoxStyle style) {
  if (!m_holding || style == MessageBoxStyle::kQuestion) {
    return false;
  }
  m_messages.push_back(Message{captionId, std::u16string(text.View()), style});
  return true;
}

std::vector<HeldMessages::Message> HeldMessages::Release() {
  m_holding = false;
  return std::exchange(m_messages, {});
}

}  // namespace nubrio
