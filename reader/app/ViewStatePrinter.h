#pragma once

// What `print picture` of an events file shows:
//   picture zoom=Z shown=WxH offset=X,Y view=WxH mode=M
// of the picture view shown now ("picture none" without one).

#include <iosfwd>

namespace nubrio {

[[nodiscard]] bool PrintPictureState(std::ostream& out);

}  // namespace nubrio
