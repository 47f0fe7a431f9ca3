#pragma once

// What `print frames` of an events file shows of the main window's frame
// set:
//   frames count=N focus=F truncated=T
// N the frames shown (0 without a frame set), F the index of the focused
// frame (-1 without frames), T 1 when the page declared more than can be
// shown; then a line for each frame:
//   frame I path=P name="NAME" rect=X,Y,W,H url=U page=G area=A
// P the child indexes from the frame set's root down (dot-separated), U
// the frame's document URL with its anchor ("-" when it shows none), G
// its page number and A its focused link (-1 when none).

#include <iosfwd>

namespace nubrio {

[[nodiscard]] bool PrintFrameState(std::ostream& out);

}  // namespace nubrio
