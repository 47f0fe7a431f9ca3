/*
 * Answers colour and metric requests from fixed tables.
 */
#include "tests/gui/support/FakeTheme.h"

namespace nubrio::test {

RgbColor FakeTheme::GetColor(std::uint32_t id) const {
  RgbColor color;
  switch (id) {
    case 38: color.Set(0, 0, 0); break;
    case 39: color.Set(49, 106, 197); break;
    case 41: color.Set(0, 0, 127); break;
    case 42: color.Set(247, 247, 247); break;
    default: color.Set(255, 255, 255); break;
  }
  return color;
}

std::int32_t FakeTheme::GetMetric(std::uint32_t id) const {
  switch (id) {
    case 4: return 16;
    // Ids 12, 13, 15 and 44 double on large screens, while id 4 stays 16 on both.
    case 12: return m_large ? 24 : 12;
    case 13: return m_large ? 16 : 8;
    case 15: return m_large ? 6 : 3;
    case 44: return m_large ? 6 : 3;
    default: return 0;
  }
}

}  // namespace nubrio::test
