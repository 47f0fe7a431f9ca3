#pragma once

// How a message box looks and what it asks, shared by every window that
// shows one through the reader.

#include <cstdint>

namespace nubrio {

// Message box styles: information, exclamation, error, OK/Cancel question.
enum class MessageBoxStyle : std::uint32_t { kInformation = 0, kExclamation = 1, kError = 2, kQuestion = 3 };

// The caption id of a message box without a caption.
inline constexpr std::int32_t kNoCaption = -1;

}  // namespace nubrio
