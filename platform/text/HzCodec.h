#pragma once

#include <cstdint>
#include <span>

#include "platform/text/IconvCodec.h"
#include "platform/text/OutputSink.h"

namespace nubrio::platform {

// HZ (code page 52936), which glibc lacks: 7-bit text where "~{" and "~}"
// switch in and out of GB 2312 pairs (the EUC-CN bytes without their high
// bits), "~~" stands for '~' and "~" before a line feed joins lines.
class HzCodec {
 public:
  [[nodiscard]] bool Decode(std::span<const uint8_t> bytes, OutputSink<char16_t>& out);
  [[nodiscard]] bool Encode(std::span<const char16_t> units, OutputSink<char>& out, const char* defaultChar,
                            bool& usedDefault);

 private:
  IconvCodec m_gb{"EUC-CN"};
};

}  // namespace nubrio::platform
