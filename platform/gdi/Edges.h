#pragma once

// Three-dimensional edges around a rectangle in the system's button
// colours: raised (light above and left, dark below and right), sunken
// (the other way round), each of an outer and an inner line.

#include "platform/Types.h"

namespace nubrio::platform {

inline constexpr UINT BDR_RAISEDOUTER = 0x0001;
inline constexpr UINT BDR_SUNKENOUTER = 0x0002;
inline constexpr UINT BDR_RAISEDINNER = 0x0004;
inline constexpr UINT BDR_SUNKENINNER = 0x0008;
inline constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
inline constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;

inline constexpr UINT BF_LEFT = 0x0001;
inline constexpr UINT BF_TOP = 0x0002;
inline constexpr UINT BF_RIGHT = 0x0004;
inline constexpr UINT BF_BOTTOM = 0x0008;
inline constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
// The rectangle shrinks by the lines drawn.
inline constexpr UINT BF_ADJUST = 0x2000;

BOOL DrawEdge(HDC hdc, RECT* rect, UINT edge, UINT flags);

}  // namespace nubrio::platform
