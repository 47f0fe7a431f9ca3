/*
 * Finds the reader's drawing sizes and colours by numeric id, walking two constant tables. A size
 * has a normal and a high-resolution column, and the screen's dpi picks between them at lookup
 * time; colours don't depend on the dpi. An id that is in neither row set isn't an error: it
 * yields size 0 or white.
 */
#include "library/ReaderTheme.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/win/Paint.h"

namespace nubrio {

namespace {

struct MetricRow {
  std::uint32_t id;
  std::int32_t normal;
  std::int32_t highResolution;
};

// Searched in this order.
constexpr MetricRow kMetrics[] = {
    {1, 12, 12}, {2, 24, 48}, {3, 16, 16},  {4, 16, 16},  {5, 1, 1},    {6, 1, 1},
    {7, 20, 40}, {8, 3, 7},   {9, 5, 10},   {10, 7, 14},  {11, 2, 4},   {12, 12, 24},
    {13, 8, 16}, {14, 3, 6},  {15, 3, 6},   {45, 35, 70}, {16, 15, 25}, {17, 30, 50},
    {19, 3, 6},  {20, 5, 10}, {23, 12, 24}, {24, 10, 10}, {44, 3, 6},
};

struct ColorRow {
  std::uint32_t id;
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};

constexpr ColorRow kColors[] = {
    {21, 192, 192, 192}, {22, 0, 0, 0},       {25, 204, 107, 59}, {26, 249, 251, 251}, {27, 255, 255, 255},
    {28, 0, 0, 0},       {33, 0, 0, 0},       {34, 224, 149, 82}, {35, 255, 255, 255}, {36, 200, 200, 200},
    {37, 255, 255, 255}, {38, 0, 0, 0},       {39, 49, 106, 197}, {40, 255, 255, 255}, {41, 0, 0, 127},
    {42, 247, 247, 247}, {43, 236, 233, 216},
};

// Inclusive: 130 dpi already counts as high resolution, 129 doesn't.
constexpr int kHighResolutionDpi = 130;

}  // namespace

bool ReaderTheme::IsHighResolution() {
  platform::HDC screen = platform::GetDC(nullptr);
  int dpi = platform::GetDeviceCaps(screen, platform::LOGPIXELSX);
  // The screen DC came from GetDC with a null window, so it goes back the same way, before the
  // result is returned.
  platform::ReleaseDC(nullptr, screen);
  return dpi >= kHighResolutionDpi;
}

std::int32_t ReaderTheme::Metric(std::uint32_t id) {
  for (const MetricRow& row : kMetrics) {
    if (row.id == id) {
      // The dpi is asked for on each match and not kept. Id 2 gives 24 at 96 dpi and 48 at 130.
      return IsHighResolution() ? row.highResolution : row.normal;
    }
  }
  return 0;
}

RgbColor ReaderTheme::Color(std::uint32_t id) {
  for (const ColorRow& row : kColors) {
    if (row.id == id) {
      RgbColor color;
      color.Set(row.red, row.green, row.blue);
      return color;
    }
  }
  RgbColor white;
  white.Set(255, 255, 255);
  return white;
}

}  // namespace nubrio
