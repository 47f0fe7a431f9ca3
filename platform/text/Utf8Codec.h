#pragma once

#include <cstdint>
#include <span>

#include "platform/text/OutputSink.h"

namespace nubrio::platform {

// Strict UTF-8 as the platform converts it: every ill-formed sequence (each
// maximal prefix of a valid sequence, or a single bad byte) becomes one
// U+FFFD, and a lone surrogate on the way out becomes U+FFFD as well.
void DecodeUtf8(std::span<const uint8_t> bytes, OutputSink<char16_t>& out);
void EncodeUtf8(std::span<const char16_t> units, OutputSink<char>& out);

}  // namespace nubrio::platform
