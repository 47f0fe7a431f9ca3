#pragma once

#include "platform/Types.h"

namespace nubrio::platform {

// Draws text with its cell's top-left corner at (x, y), in the text
// colour, over the background colour when the background mode is opaque.
// ETO_OPAQUE fills `rect` with the background colour first; ETO_CLIPPED
// keeps the text inside `rect`. `advances`, when given, holds the distance
// from each character to the next.
BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, const WCHAR* text, UINT count,
                 const INT* advances);

// The size of the text; with `fit`, how many characters fit in
// `maxExtent`; with `extents`, the width up to and including each
// character (one entry per character of `count`).
BOOL GetTextExtentExPointW(HDC hdc, const WCHAR* text, int count, int maxExtent, INT* fit, INT* extents,
                           SIZE* size);

}  // namespace nubrio::platform
