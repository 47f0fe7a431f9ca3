#pragma once

// The fixed map from the face names the reader asks for to the faces the
// layer draws with: Debian's DejaVu families, and the built-in test face.

#include <cstdint>
#include <string_view>
#include <vector>

namespace nubrio::platform {

enum class FaceFamily : uint8_t { kSans, kSerif, kMono, kTest };

// The family a face name stands for (ASCII case ignored); unknown names
// and the empty name take the sans-serif family.
[[nodiscard]] FaceFamily FamilyForName(std::u16string_view name);

// The names EnumFontFamiliesW reports, in order.
[[nodiscard]] std::vector<std::u16string_view> EnumeratedFamilyNames();

// The enumerated name equal to `name` (ASCII case ignored), or an empty
// view.
[[nodiscard]] std::u16string_view FindEnumeratedFamily(std::u16string_view name);

// The font file of a family and style, or an empty view for the test face.
[[nodiscard]] std::string_view FaceFileName(FaceFamily family, bool bold, bool italic);

}  // namespace nubrio::platform
