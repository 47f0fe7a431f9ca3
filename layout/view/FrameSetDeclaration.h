#pragma once

// The frame set a page declares: a FRAMESET element before any text of the
// page, whose COLS (side by side) or ROWS (one above the other) list the
// sizes of its children, each a FRAME (NAME, SRC) or a FRAMESET of its own.
// Sizes are pixels ("120"), percentages ("30%") or shares of what is left
// ("*", "2*"), as the element group sizes its children. A page's mark-up is
// untrusted: the nesting and the number of frames are capped, and what lies
// past a cap is left out.

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/text/StringSlice.h"
#include "layout/view/ElementGroup.h"

namespace nubrio {

class ItemSource;

struct FrameSize {
  GroupSizeMode mode = GroupSizeMode::kShare;
  std::int32_t value = 1;
};

struct FrameSetNode {
  bool isGroup = false;
  // A group of rows, one above the other; else side by side.
  bool vertical = false;
  FrameSize size;
  // A frame's NAME and SRC, with texts of their own.
  StringSlice name;
  StringSlice source;
  // Where its tag begins in the document.
  std::uint32_t position = 0;
  std::vector<FrameSetNode> children;
};

struct FrameSetDeclaration {
  // Frame sets nested deeper than this are left out with what they hold.
  static constexpr std::uint32_t kMaxDepth = 8;
  // Frames past this many are left out.
  static constexpr std::uint32_t kMaxFrames = 16;
  // Frame sets past this many (counting the outermost) are left out.
  static constexpr std::uint32_t kMaxGroups = 32;

  FrameSetNode root;
  std::uint32_t frameCount = 0;
  std::uint32_t groupCount = 0;
  // Something was left out at a cap.
  bool truncated = false;
};

// One entry of a COLS or ROWS list; an entry that is none of the three
// forms is a share of 1.
[[nodiscard]] FrameSize ParseFrameSize(std::u16string_view text);

// Reads the frame set of the page that runs from start to end: false when
// the page holds text, or a BODY, before any FRAMESET (the page has no
// frames), or when its frame set holds no frame.
[[nodiscard]] bool ReadFrameSet(ItemSource& source, std::uint32_t start, std::uint32_t end,
                                FrameSetDeclaration& declaration);

}  // namespace nubrio
