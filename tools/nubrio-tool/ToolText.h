#pragma once

// Text on the tool's command line and terminal is UTF-8; the reader's is a
// TextString. Host files are reached through the device layer, with the
// file's folder as the device root (unless "--root" gave one).

#include <cstdint>
#include <string>
#include <string_view>

#include "core/text/TextString.h"

namespace nubrio::tool {

[[nodiscard]] TextString TextFromUtf8(std::string_view utf8);
// The view of text, as UTF-8.
[[nodiscard]] std::string TextToUtf8(const TextString& text);
// A code page given as a decimal number (65002 being the internal UTF-16).
[[nodiscard]] bool ParseCodePage(std::string_view word, int32_t& codePage);
// Loads a file argument as the reader loads a text file
// (TextString::LoadFromFile); false when its name cannot be a device name.
[[nodiscard]] bool LoadHostTextFile(const std::string& hostPath, TextString& text);

}  // namespace nubrio::tool
