#pragma once

// What the drawing layer knows of the screen: its size, its density and the
// colour depth it reports. The back end sets them when it starts.

namespace nubrio::platform {

struct ScreenMetrics {
  int width = 240;
  int height = 320;
  int dpi = 96;
  int bitsPerPixel = 32;
};

[[nodiscard]] const ScreenMetrics& GetScreenMetrics();
void SetScreenMetrics(const ScreenMetrics& metrics);

}  // namespace nubrio::platform
