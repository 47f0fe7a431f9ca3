#pragma once

// The icons the tests and tools draw with: icon N is a box of 16 by 16
// pixels (32 by 32 on screens of 130 dpi or more) framed in black and
// filled with ((37 N) mod 256, (91 N) mod 256, (53 N) mod 256), so every
// code has its own colour and a picture shows which icon went where.

#include <cstdint>

#include "core/geometry/RgbColor.h"
#include "gui/image/IconFactory.h"

namespace nubrio::test {

[[nodiscard]] RgbColor TestIconColor(std::uint32_t code);
// 16, or 32 at 130 dpi and more.
[[nodiscard]] std::int32_t TestIconSide();

class TestIconFactory final : public IconFactory {
 public:
  [[nodiscard]] InlineDrawable* CreateIcon(std::uint32_t code) override;
  // How many icons were made.
  [[nodiscard]] std::uint32_t Created() const { return m_created; }

 private:
  std::uint32_t m_created = 0;
};

// Installs the test icons for its lifetime, and puts back what was there.
class ScopedTestIcons {
 public:
  ScopedTestIcons() : m_previous(SetIconFactory(&m_factory)) {}
  ~ScopedTestIcons() { (void)SetIconFactory(m_previous); }
  ScopedTestIcons(const ScopedTestIcons&) = delete;
  ScopedTestIcons& operator=(const ScopedTestIcons&) = delete;
  [[nodiscard]] const TestIconFactory& Factory() const { return m_factory; }

 private:
  TestIconFactory m_factory;
  IconFactory* m_previous;
};

}  // namespace nubrio::test
