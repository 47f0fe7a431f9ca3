#pragma once

// What the reader settings need of the shell around them: the display
// theme's metrics and default font, the reader frame's font slots, the
// drawing surface's ClearType switch, and the re-application of fonts and
// colours to the reader. The shell implements it; tests fake it.

#include <cstdint>

namespace nubrio {

class ReaderSettings;
class TextString;

// Theme metrics the settings read.
enum class ThemeMetric : uint32_t {
  kMinimumFontStep = 1,
  kMaximumFontStep = 2,
  kDefaultFontStep = 3,
  kFontTickStep = 5,
  kDefaultHorizontalMargin = 7,
  kDefaultVerticalMargin = 8,
};

// The reader frame's font slots of the two font modes.
enum class FontSlot : uint32_t { kFirstMode = 3, kSecondMode = 4 };

class ReaderSettingsHost {
 public:
  [[nodiscard]] virtual int32_t GetMetric(ThemeMetric metric) = 0;
  virtual void GetDefaultFontFamily(TextString& family) = 0;
  // The frame uses the family for the slot from now on.
  virtual void SetFontFamily(FontSlot slot, const TextString& family) = 0;
  // The surface draws text with or without ClearType and makes its cached
  // fonts again.
  virtual void SetClearType(bool on) = 0;
  // Fonts and colours again, and the current page redrawn.
  virtual void ApplyToReader(const ReaderSettings& settings) = 0;

 protected:
  ~ReaderSettingsHost() = default;
};

}  // namespace nubrio
