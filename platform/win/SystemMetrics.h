#pragma once

#include "platform/Types.h"

namespace nubrio::platform {

inline constexpr UINT SPI_GETWORKAREA = 48;
inline constexpr UINT SPI_GETPLATFORMTYPE = 257;

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CYFIXEDFRAME = 8;
inline constexpr int SM_CYMENU = 15;

// SPI_GETWORKAREA fills a RECT: the whole screen, since the layer shows no
// task bar. SPI_GETPLATFORMTYPE fills a UTF-16 buffer of `param` bytes with
// "PocketPC". Other actions fail with ERROR_INVALID_PARAMETER.
BOOL SystemParametersInfoW(UINT action, UINT param, void* data, UINT winIni);
// Screen size, and the heights of bars; windows of the layer have neither
// caption nor frame.
[[nodiscard]] int GetSystemMetrics(int index);

[[nodiscard]] RECT WorkArea();

}  // namespace nubrio::platform
