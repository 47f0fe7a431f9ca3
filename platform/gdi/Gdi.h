#pragma once

// Everything the drawing and font layers offer.

#include "platform/font/DrawText.h"
#include "platform/font/Font.h"
#include "platform/font/FontFamilies.h"
#include "platform/font/FontTypes.h"
#include "platform/font/TextOut.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/Icons.h"
#include "platform/gdi/Lines.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
