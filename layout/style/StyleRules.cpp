/*
 * Holds the built-in style rule of each tag that has one and finds it by tag code. The rules are
 * written as compact rows, whose operations are strings of digits. At compile time BuildRules
 * unpacks the rows into StyleRule records, and static assertions check their number, digits and
 * order. FindStyleRule then searches the unpacked table by halving, so it depends on the rows
 * standing in rising tag-code order. Nothing is built or changed at run time.
 */
#include "layout/style/StyleRules.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/keywords/MarkupName.h"
#include "layout/style/StyleLength.h"

namespace nubrio {
namespace {

using N = MarkupName;

// A rule as written below: the operations as 22 digits (font group, box
// group, size, bold, italic, underline, strike-out, vertical position,
// face, colour, text background, the five lengths, alignment, the two list
// fields, list numbering, box colours, value word), then the values.
struct RuleRow {
  // Sort key of the table: a new row goes where its code falls, not at the end.
  MarkupName tag;
  // ComputeTagStyle picks the attributes it reads by this kind, so changing it also changes which
  // attributes the tag obeys.
  BlockKind kind;
  std::uint32_t startBreak;
  std::uint32_t endBreak;
  // Digit n is the StyleOp of StyleField n. In the H3 row digits 2 to 7 are 3, so size and font
  // flags come from the rule: flags 0x01 turn bold on and italic off, whatever the parent had. A
  // value further along the row counts only if its digit asks for the rule's value.
  std::string_view ops;
  std::int8_t size = 0;
  std::uint8_t flags = 0;
  std::uint8_t face = 0;
  std::uint32_t firstLength = 0;
  std::uint8_t alignment = 0;
  std::uint8_t listFields = 0;
  // OL sets this to 1 with operation 3, and LI has operation 6 with 1: the first item takes 1 and
  // leaves its list at 2 for the next.
  std::uint32_t listNumber = 0;
};

constexpr BlockKind kIn = BlockKind::kInline;
constexpr BlockKind kBl = BlockKind::kBlock;
constexpr BlockKind kBr = BlockKind::kBreak;
// The rows that use this pair it with operation 1 for the first length, so the indent adds to the
// parent's and nested lists step further in.
constexpr std::uint32_t kOneEm = StyleLength::Em(1);

// The 48 rules, sorted by tag code.
constexpr RuleRow kRows[] = {
    {N::H1, kBl, 3, 2, "5533333300004044000000", 4},
    {N::H2, kBl, 1, 2, "5533333300004044000000", 3},
    {N::H3, kBl, 1, 2, "5533333300004044000000", 2, 0x01},
    {N::H4, kBl, 1, 2, "5533333300004044000000", 2},
    {N::H5, kBl, 1, 2, "5533333300004044000000", 1, 0x01},
    {N::H6, kBl, 1, 2, "5533333300004044000000", 1, 0x01},
    {N::Big, kIn, 0, 0, "5010000000000000000000", 1},
    {N::Small, kIn, 0, 0, "5020000000000000000000", 1},
    {N::U, kIn, 0, 0, "5000030000000000000000", 0, 0x04},
    {N::I, kIn, 0, 0, "5000300000000000000000", 0, 0x02},
    {N::Bold, kIn, 0, 0, "5003000000000000000000", 0, 0x01},
    {N::B, kIn, 0, 0, "5003000000000000000000", 0, 0x01},
    {N::Strong, kIn, 0, 0, "5003000000000000000000", 0, 0x01},
    {N::S, kIn, 0, 0, "5000003000000000000000", 0, 0x08},
    {N::Strike, kIn, 0, 0, "5000003000000000000000", 0, 0x08},
    {N::Code, kIn, 0, 0, "5000000030000000000000", 0, 0, kFaceFixedPitch},
    {N::Samp, kIn, 0, 0, "5000000030000000000000", 0, 0, kFaceFixedPitch},
    {N::Kbd, kIn, 0, 0, "5000000030000000000000", 0, 0, kFaceFixedPitch},
    {N::Cite, kIn, 0, 0, "5000300000000000000000", 0, 0x02},
    {N::Var, kIn, 0, 0, "5000300000000000000000", 0, 0x02},
    {N::Em, kIn, 0, 0, "5000300000000000000000", 0, 0x02},
    {N::Dfn, kIn, 0, 0, "5003000000000000000000", 0, 0x01},
    {N::Tt, kIn, 0, 0, "5000000030000000000000", 0, 0, kFaceFixedPitch},
    {N::P, kBl, 2, 2, "0500000000004044000000"},
    {N::Br, kBr, 1, 0, "0000000000000000000000"},
    {N::Hr, kBr, 3, 0, "0000000000000000000000"},
    {N::Blockquote, kBl, 1, 2, "0500000000014044000000", 0, 0, 0, kOneEm},
    {N::Center, kBl, 2, 2, "0500000000004044300000", 0, 0, 0, 0, 3},
    {N::Div, kBl, 1, 2, "0500000000004044000000"},
    {N::Span, kIn, 0, 0, "0000000000000000000000"},
    {N::Ul, kBl, 1, 2, "0500000000014044033400", 0, 0, 0, kOneEm, 0, 5},
    {N::Ol, kBl, 1, 2, "0500000000014044033300", 0, 0, 0, kOneEm, 0, 2, 1},
    {N::Li, kBl, 1, 1, "0500000000003044000600", 0, 0, 0, 0, 0, 0, 1},
    {N::Dl, kBl, 1, 2, "0500000000004044000000"},
    {N::Dt, kBl, 0, 1, "5503000000013044000100", 0, 0x01, 0, kOneEm, 0, 0, 1},
    {N::Dd, kBl, 0, 1, "0500000000013044000100", 0, 0, 0, kOneEm, 0, 0, 1},
    {N::Table, BlockKind::kTable, 1, 4, "4444444444044444444400"},
    {N::Tr, BlockKind::kRow, 0, 5, "0000000000000000000000"},
    {N::Td, BlockKind::kCell, 0, 6, "0000000000000000000000"},
    {N::Th, BlockKind::kCell, 0, 6, "5003000000000000000000", 0, 0x01},
    {N::A, kIn, 0, 0, "0000000000000000000000"},
    {N::Sub, kIn, 0, 0, "5020000300000000000000", 1, 0x70},
    {N::Sup, kIn, 0, 0, "5020000300000000000000", 1, 0x60},
    {N::VrpPagebreak, kBr, 3, 0, "0000000000000000000000"},
    {N::VrpSection, BlockKind::kSection, 3, 3, "0000000000000000000000"},
    {N::Font, kIn, 0, 0, "0000000000000000000000", 0, 0x04},
    {N::VrpNu, kIn, 0, 0, "5000030000000000000000"},
    {N::VrpFrameset, BlockKind::kSection, 3, 3, "0000000000000000000000"},
};
constexpr std::size_t kRuleCount = std::size(kRows);
// Adding or removing a row means changing this number too.
static_assert(kRuleCount == 48);

constexpr std::array<StyleRule, kRuleCount> BuildRules() {
  std::array<StyleRule, kRuleCount> rules{};
  for (std::size_t i = 0; i < kRuleCount; ++i) {
    const RuleRow& row = kRows[i];
    StyleRule& rule = rules[i];
    rule.code = static_cast<std::uint32_t>(row.tag);
    rule.blockKind = row.kind;
    rule.startBreak = row.startBreak;
    rule.endBreak = row.endBreak;
    for (std::size_t op = 0; op < kStyleFieldCount; ++op) {
      // The digits follow the numbering of StyleOp, so '5' becomes kFieldByField; renumbering that
      // enum would change the meaning of the rows.
      rule.ops[op] = static_cast<StyleOp>(row.ops[op] - '0');
    }
    rule.size = row.size;
    rule.flags = row.flags;
    rule.face = row.face;
    rule.firstLength = row.firstLength;
    rule.alignment = row.alignment;
    rule.listFields = row.listFields;
    rule.listNumber = row.listNumber;
  }
  return rules;
}

constexpr bool RowsAreWellFormed() {
  for (std::size_t i = 0; i < kRuleCount; ++i) {
    // Equal codes fail as well as falling ones, since the search could reach only one of two rows
    // with the same tag.
    if (kRows[i].ops.size() != kStyleFieldCount || (i > 0 && kRows[i - 1].tag >= kRows[i].tag)) {
      return false;
    }
    for (char op : kRows[i].ops) {
      // The upper bound is the last StyleOp, kCounter; a new operation has to raise it.
      if (op < '0' || op > '6') {
        return false;
      }
    }
  }
  return true;
}
static_assert(RowsAreWellFormed(), "every rule has 22 operations 0-6, in tag-code order");

// Lives as long as the program, so the pointers FindStyleRule returns stay valid.
constexpr std::array<StyleRule, kRuleCount> kRules = BuildRules();

}  // namespace

const StyleRule* FindStyleRule(std::uint32_t code) {
  const auto* found = std::lower_bound(kRules.begin(), kRules.end(), code,
                                       [](const StyleRule& rule, std::uint32_t key) { return rule.code < key; });
  // The search stops at the first code not below the key. For a tag without a rule that is the
  // next higher rule or the end, hence both tests.
  return found != kRules.end() && found->code == code ? found : nullptr;
}

}  // namespace nubrio
