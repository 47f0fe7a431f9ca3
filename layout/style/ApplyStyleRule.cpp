/*
 * Works out a child style record from its parent's record, the defaults and one rule. The font
 * group and the box group each have an operation of their own: take the defaults whole, merge
 * field by field through BuildTextStyle or BuildBlockStyle, or keep the parent's copy. Within a
 * merge each field again has its operation, which chooses between parent, default and rule or adds
 * to the parent's value. The parent is not read-only: a counting field hands out its present value
 * and moves the parent's on, so children must be built in document order, once each.
 */
#include <cstdint>

#include "layout/style/StyleLength.h"
#include "layout/style/StyleRules.h"

namespace nubrio {
namespace {

using F = StyleField;

// The rule's size counts double in the steps kept here: with a parent at 2 and a rule of 1,
// kParentPlus gives 4, kParentMinus 0 and kRule 2.
std::int8_t Size(StyleOp op, std::int8_t parent, std::int8_t fallback, std::int8_t rule) {
  const int twice = 2 * rule;
  switch (op) {
    case StyleOp::kParentPlus:
      return static_cast<std::int8_t>(parent + twice);
    case StyleOp::kParentMinus:
      return static_cast<std::int8_t>(parent - twice);
    case StyleOp::kRule:
      return static_cast<std::int8_t>(twice);
    case StyleOp::kDefault:
      return fallback;
    default:
      return parent;
  }
}

// A field taken as a whole: parent, rule or default.
template <class T>
T Pick(StyleOp op, const T& parent, const T& fallback, const T& rule) {
  switch (op) {
    case StyleOp::kRule:
      return rule;
    case StyleOp::kDefault:
      return fallback;
    default:
      return parent;
  }
}

// The bits of mask in flags, by the operation.
std::uint8_t FlagBits(StyleOp op, std::uint8_t mask, std::uint8_t parent, std::uint8_t fallback, std::uint8_t rule) {
  // Bits outside the mask never leave here, so callers can OR the results of several fields into
  // one byte. Minus clears only the bits the rule sets and leaves the parent's others in the mask.
  std::uint8_t bits = parent & mask;
  switch (op) {
    case StyleOp::kParentPlus:
      bits |= rule & mask;
      break;
    case StyleOp::kParentMinus:
      bits &= static_cast<std::uint8_t>(~rule);
      break;
    case StyleOp::kRule:
      bits = rule & mask;
      break;
    case StyleOp::kDefault:
      bits = fallback & mask;
      break;
    default:
      break;
  }
  return bits;
}

std::uint32_t Length(StyleOp op, std::uint32_t& parent, std::uint32_t fallback, std::uint32_t rule) {
  switch (op) {
    case StyleOp::kParentPlus:
      return StyleLength::Combine(parent, rule, 1);
    case StyleOp::kParentMinus:
      return StyleLength::Combine(parent, rule, -1);
    case StyleOp::kRule:
      return rule;
    case StyleOp::kDefault:
      return fallback;
    // The child gets the value from before the step, and the parent keeps the advanced one for the
    // next child.
    case StyleOp::kCounter: {
      const std::uint32_t value = parent;
      parent = StyleLength::Combine(parent, rule, 1);
      return value;
    }
    default:
      return parent;
  }
}

// As Length, but with plain unsigned arithmetic: for kCounter with a parent at 3 and a rule of 1,
// the child gets 3 and the parent becomes 4.
std::uint32_t Counter(StyleOp op, std::uint32_t& parent, std::uint32_t fallback, std::uint32_t rule) {
  switch (op) {
    case StyleOp::kParentPlus:
      return parent + rule;
    case StyleOp::kParentMinus:
      return parent - rule;
    case StyleOp::kCounter: {
      const std::uint32_t value = parent;
      parent += rule;
      return value;
    }
    default:
      return Pick(op, parent, fallback, rule);
  }
}

void BuildTextStyle(const StyleRule& rule, const TextStyle& fallback, const TextStyle& parent, TextStyle& out) {
  out.sizeStep = Size(rule.Op(F::kSize), parent.sizeStep, fallback.sizeStep, rule.size);
  // The order of the masks must follow the order of the StyleField values from kBold on, since the
  // loop pairs them by index.
  static constexpr std::uint8_t kMasks[] = {kFontBold, kFontItalic, kFontUnderline, kFontStrikeOut,
                                            kFontVerticalBits};
  std::uint8_t flags = 0;
  for (std::uint32_t i = 0; i < std::size(kMasks); ++i) {
    const StyleOp op = rule.ops[static_cast<std::uint8_t>(F::kBold) + i];
    flags |= FlagBits(op, kMasks[i], parent.flags, fallback.flags, rule.flags);
  }
  out.flags = flags;
  out.face = Pick(rule.Op(F::kFace), parent.face, fallback.face, rule.face);
  // A rule carries no colour of its own here, so kRule on either colour sets it to none.
  out.color = Pick(rule.Op(F::kColor), parent.color, fallback.color, RgbColor{RgbColor::kNone});
  out.background =
      Pick(rule.Op(F::kTextBackground), parent.background, fallback.background, RgbColor{RgbColor::kNone});
  out.language = parent.language;
}

void BuildBlockStyle(const StyleRule& rule, const BlockStyle& fallback, BlockStyle& parent, BlockStyle& out) {
  // Only the first length has a number in the rule; for the others kRule gives 0 and plus or minus
  // combines the parent's with 0.
  for (std::uint32_t i = 0; i < kBlockLengthCount; ++i) {
    const StyleOp op = rule.ops[static_cast<std::uint8_t>(F::kFirstLength) + i];
    out.lengths[i] = Length(op, parent.lengths[i], fallback.lengths[i], i == 0 ? rule.firstLength : 0);
  }
  out.alignment = Pick(rule.Op(F::kAlignment), parent.alignment, fallback.alignment, rule.alignment);
  // Two fields of two bits share listFields, each with its own operation. With a parent of 6, a
  // default of 1, kDefault for the low field and the high one inherited, the result is 1 | 4 = 5.
  const std::uint8_t low =
      FlagBits(rule.Op(F::kListFieldLow), 0x03, parent.listFields, fallback.listFields, rule.listFields);
  const std::uint8_t high =
      FlagBits(rule.Op(F::kListFieldHigh), 0x0C, parent.listFields, fallback.listFields, rule.listFields);
  out.listFields = low | high;
  out.listNumber = Counter(rule.Op(F::kListNumber), parent.listNumber, fallback.listNumber, rule.listNumber);
  // Background, border and box flags go together under one operation, and anything but kDefault
  // inherits them.
  if (rule.Op(F::kBoxColors) == StyleOp::kDefault) {
    out.background = fallback.background;
    out.border = fallback.border;
    out.flags = fallback.flags;
  } else {
    out.background = parent.background;
    out.border = parent.border;
    out.flags = parent.flags;
  }
}

}  // namespace

// The record out must not be the parent itself: counters are advanced in the parent while the old
// values go to out, and one record would lose the step.
StyleRuleResult ApplyStyleRule(const StyleRecord& defaults, StyleRecord& parent, const StyleRule& rule,
                               StyleRecord& out) {
  StyleRuleResult result;
  out.blockKind = rule.blockKind;
  out.startBreak = rule.startBreak;
  out.endBreak = rule.endBreak;
  result.breaksLine = rule.startBreak != 0 || rule.endBreak != 0;

  // Copied first, so that a group that is not touched, and fields BuildTextStyle doesn't set, such
  // as the link, stay the parent's.
  out.text = parent.text;
  switch (rule.Op(F::kFontGroup)) {
    case StyleOp::kDefault:
      out.text = defaults.text;
      // Resetting the font must not end the link the text stands in, so the link is put back from
      // the parent.
      out.text.link = parent.text.link;
      result.fontTouched = true;
      break;
    case StyleOp::kFieldByField:
      BuildTextStyle(rule, defaults.text, parent.text, out.text);
      result.fontTouched = true;
      break;
    default:
      break;
  }

  out.block = parent.block;
  switch (rule.Op(F::kBoxGroup)) {
    case StyleOp::kDefault:
      out.block = defaults.block;
      result.boxTouched = true;
      break;
    case StyleOp::kFieldByField:
      BuildBlockStyle(rule, defaults.block, parent.block, out.block);
      result.boxTouched = true;
      break;
    default:
      break;
  }
  // Cleared whichever way the block was made, so a child never inherits the mark of having its own
  // background; the colour itself stays.
  out.block.flags &= static_cast<std::uint8_t>(~kBlockOwnBackground);

  out.value = Pick(rule.Op(F::kValueWord), parent.value, defaults.value, RgbColor{RgbColor::kNone});
  return result;
}

}  // namespace nubrio
