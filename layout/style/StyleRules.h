#pragma once

// The built-in rules by which a tag turns its parent's style into its own.

#include <cstdint>

#include "layout/style/StyleRecord.h"

namespace nubrio {

// Positions in a rule's operations.
enum class StyleField : std::uint8_t {
  kFontGroup = 0,
  kBoxGroup = 1,
  kSize = 2,
  kBold = 3,
  kItalic = 4,
  kUnderline = 5,
  kStrikeOut = 6,
  kVerticalPosition = 7,
  kFace = 8,
  kColor = 9,
  kTextBackground = 10,
  kFirstLength = 11,  // .. 15
  kAlignment = 16,
  kListFieldLow = 17,
  kListFieldHigh = 18,
  kListNumber = 19,
  kBoxColors = 20,
  kValueWord = 21,
};
inline constexpr std::uint32_t kStyleFieldCount = 22;

// What an operation takes.
enum class StyleOp : std::uint8_t {
  kParent = 0,
  kParentPlus = 1,
  kParentMinus = 2,
  kRule = 3,
  kDefault = 4,
  kFieldByField = 5,  // the two group operations only
  kCounter = 6,       // the parent's value, then the parent's advances by the rule's
};

struct StyleRule {
  std::uint32_t code;
  BlockKind blockKind;
  std::uint32_t startBreak;
  std::uint32_t endBreak;
  StyleOp ops[kStyleFieldCount];
  // The rule's values; the size counts double.
  std::int8_t size;
  std::uint8_t flags;
  std::uint8_t face;
  std::uint32_t firstLength;
  std::uint8_t alignment;
  std::uint8_t listFields;
  std::uint32_t listNumber;

  [[nodiscard]] StyleOp Op(StyleField field) const { return ops[static_cast<std::uint8_t>(field)]; }
};

// The rule of a tag code; null for tags that keep their parent's style.
[[nodiscard]] const StyleRule* FindStyleRule(std::uint32_t code);

struct StyleRuleResult {
  bool breaksLine = false;
  bool fontTouched = false;
  bool boxTouched = false;
};

// The style of a tag from its parent's by the rule's operations. The
// parent changes only where a counter advances (a list item numbers
// itself from its list).
StyleRuleResult ApplyStyleRule(const StyleRecord& defaults, StyleRecord& parent, const StyleRule& rule,
                               StyleRecord& out);

}  // namespace nubrio
