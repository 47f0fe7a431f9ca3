#pragma once

// The sample books that come with the reader: a fresh device root gets
// them in "\eBooks", and the welcome book becomes the last document of its
// new configuration, so the first start opens it.

#include <cstdint>
#include <span>
#include <string_view>

namespace nubrio {

class GlobalConfigFile;

struct SampleBook {
  std::u16string_view name;
  std::span<const std::uint8_t> bytes;
};

inline constexpr std::u16string_view kWelcomeBookPath = u"\\eBooks\\welcome.html";

[[nodiscard]] std::span<const SampleBook> GetSampleBooks();
// Writes the books that are missing (each beside its place, then renamed)
// and names the welcome book in the configuration.
void SeedSampleBooks(GlobalConfigFile& configFile);

}  // namespace nubrio
