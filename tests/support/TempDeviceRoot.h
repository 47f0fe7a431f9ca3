#pragma once

#include <filesystem>
#include <string_view>

#include "tests/support/TestSupport.h"

namespace nubrio::test {

// A fresh folder that is the device root ("\") while the object lives; the
// storage cards are reset to none. Tests that touch device paths make one.
class TempDeviceRoot {
 public:
  TempDeviceRoot();
  ~TempDeviceRoot();

  [[nodiscard]] const std::filesystem::path& Path() const { return m_dir.Path(); }
  [[nodiscard]] std::filesystem::path operator/(std::string_view name) const { return m_dir / name; }

 private:
  TempDir m_dir;
  std::filesystem::path m_previousRoot;
};

}  // namespace nubrio::test
