/*
 * Answers nesting questions about tag and attribute codes from tables fixed at compile time. Rows
 * of names sharing a class and flags are spread into one array indexed by code, and GetTagEntry is
 * the way into it. The class found there then serves as a bit number in the masks that say what a
 * closing tag may pass over and what an open element may hold. Changing a name's class therefore
 * changes its answers in all the class tests and masks.
 */
#include "layout/markup/TagTable.h"

#include <array>
#include <initializer_list>

namespace nubrio {
namespace {

using N = MarkupName;

struct TagRow {
  std::uint16_t entry;  // class | flags
  std::initializer_list<MarkupName> names;
};

// The table by rows of equal class and flags. Codes from 150 on that no row
// names are RSS, Atom, RDF and Dublin Core elements: text-only, class 3.
// A frame set stands where a body may (as the document's first element
// too), and its frames are objects that the page does not draw: the reader
// view shows them as frames of their own.
constexpr std::uint16_t kFeedElement = 3 | kTagElement | kTagPlainText;

// The low five bits are the class and the rest are flags: 4 | 0xA0 is class 4, a tag name (0x20)
// that first closes an open one of its kind (0x80). A name belongs in one row only, as a later row
// would replace the whole entry.
constexpr TagRow kRows[] = {
      {0 | 0x20,
       {N::Big, N::Small, N::U, N::I, N::Bold, N::B, N::Strong, N::S, N::Strike, N::Code, N::Samp, N::Kbd, N::Q,
        N::Cite, N::Var, N::Em, N::Dfn, N::Tt, N::Span, N::A, N::Sub, N::Sup, N::Font, N::VrpNu}},
      {0 | 0x120, {N::Br}},
      {0 | 0x220, {N::VrpTts, N::Phon}},
      {0 | 0x60, {N::Width, N::Height}},
      {0 | 0x40,
       {N::Align,       N::Color,       N::Bgcolor,     N::Class,       N::Recindex,      N::Filepos,
        N::Inline,      N::Border,      N::Cellspacing, N::Cellpadding, N::Encoding,      N::Colspan,
        N::Rowspan,     N::Valign,      N::Lang,        N::Shape,       N::Method,        N::Enctype,
        N::Accesskey,   N::Checked,     N::Disabled,    N::Readonly,    N::Size,          N::Maxlength,
        N::Tabindex,    N::Multiple,    N::VrpIgnore,   N::VrpPageRole, N::Topmargin,     N::Leftmargin,
        N::Rightmargin, N::Bottommargin, N::Hspace,     N::Vspace,      N::Lorecindex,    N::Hirecindex,
        N::Descent,     N::Bordercolor, N::Selected,    N::Endfilepos,  N::VrpAutoSubmit, N::VrpPersistent}},
      {0 | 0x240,
       {N::Src,     N::Type,   N::Prefix,  N::Logas,    N::Id,       N::Background,  N::Coords,    N::Href,
        N::Name,    N::Summary, N::Action, N::For,      N::Value,    N::Alt,         N::Usemap,    N::Media,
        N::Onclick, N::Face,   N::Onchange, N::Onsubmit, N::Onreset, N::Onload,      N::Version,   N::RdfResource,
        N::RdfAbout, N::HttpEquiv, N::XmlLang, N::Rel, N::Cols, N::Rows, N::Target}},
      {0 | 0x260, {N::Url}},
      {0, {N::InputRestrict}},
      {1 | 0x20, {N::H1, N::H2, N::H3, N::H4, N::H5, N::H6, N::Blockquote}},
      {1 | 0xA0, {N::P, N::Center}},
      {2 | 0x20, {N::Metadata, N::Guide, N::Map}},
      {2 | 0x120, {N::Meta, N::Link, N::Hr, N::Img, N::Reference, N::Loghost, N::Area, N::VrpPagebreak, N::Frame}},
      {3 | 0x20, {N::Body, N::Head, N::Clean, N::Frameset}},
      {3 | 0xA0, {N::VrpSection, N::VrpFrameset}},
      {3 | 0x220, {N::Title}},
      {3 | 0x260, {N::Content}},
      {4 | 0xA0, {N::Td, N::Th}},
      {5 | 0xA0, {N::Tr}},
      {6 | 0xA0, {N::Thead, N::Tfoot, N::Tbody}},
      {7 | 0x20, {N::Table}},
      {8 | 0x20, {N::Html}},
      {9 | 0x20, {N::Dl}},
      {10 | 0xA0, {N::Dt, N::Dd}},
      {11 | 0x20, {N::Ul, N::Ol}},
      {12 | 0xA0, {N::Li}},
      {13 | 0x20, {N::Form}},
      {14 | 0x20, {N::Select, N::Textarea}},
      {14 | 0x120, {N::Input, N::Button}},
      {14 | 0x320, {N::Label}},
      {15 | 0x20, {N::Optgroup}},
      {15 | 0xA0, {N::Option}},
      {16 | 0x20, {N::Div}},
      {17 | 0x20, {N::Script, N::DcTitle, N::DcLanguage}},
      {17 | 0x220, {N::Style}},
};

// The feed codes are filled in first so that a row naming one of them can overwrite it. A code
// below that range that no row names stays 0: class 0 without flags, so no tag.
constexpr std::array<std::uint16_t, kMarkupCodeCount> BuildTagTable() {
  std::array<std::uint16_t, kMarkupCodeCount> table{};
  for (std::uint32_t code = ToCode(N::Rss); code < kMarkupCodeCount; ++code) {
    table[code] = kFeedElement;
  }
  for (const TagRow& row : kRows) {
    for (MarkupName name : row.names) {
      table[ToCode(name)] = row.entry;
    }
  }
  return table;
}

constexpr std::array<std::uint16_t, kMarkupCodeCount> kTagTable = BuildTagTable();

// By the class of the tag being read.
constexpr std::array<std::uint32_t, kTagClassCount> kCloseThroughMasks = {
    0x00000001, 0x0000DE07, 0x00000004, 0x0003FEF7, 0x0003FE17, 0x0003FE37,
    0x0003FE77, 0x0003FE77, 0x00000000, 0x0003FE07, 0x0003FE07, 0x0003FE07,
    0x00001007, 0x0003FEF7, 0x00008000, 0x00008000, 0x0000DE07, 0x00020000,
};

// By the class of the innermost open element.
constexpr std::uint32_t kFlowChildren = 0xFFFF6A8F;
// Bit n stands for class n. A row, class 5, has 0x10 and holds only cells, class 4; a table, class
// 7, has 0x60 and holds classes 5 and 6. Lists, class 11, have the flow mask plus 0x1000, which
// adds their items, class 12. Class 17 holds no element.
constexpr std::array<std::uint32_t, kTagClassCount> kAllowedChildrenMasks = {
    kFlowChildren, kFlowChildren, 0x00020004, kFlowChildren, 0x0003FE87, 0x00000010,
    0x00000020,    0x00000060,    kFlowChildren, 0x00000400, kFlowChildren, 0xFFFF7A8F,
    kFlowChildren, kFlowChildren, 0x00008000, 0x00008000, kFlowChildren, 0x00000000,
};

// A class is below 32, so the shift stays within the mask. Codes outside the table count as class
// 0.
bool ClassIn(std::uint32_t code, std::uint32_t classMask) {
  return ((classMask >> GetTagClass(code)) & 1) != 0;
}

}  // namespace

std::uint16_t GetTagEntry(std::uint32_t code) { return code < kMarkupCodeCount ? kTagTable[code] : 0; }

// One bit per class: 0xF0 is bits 4 to 7, 0x1E02 is bits 1 and 9 to 12, and 0x24004 is bits 2, 14
// and 17.
bool IsTablePartClass(std::uint32_t code) { return ClassIn(code, 0xF0); }
bool IsBlockListClass(std::uint32_t code) { return ClassIn(code, 0x1E02); }
bool IsObjectClass(std::uint32_t code) { return ClassIn(code, 0x24004); }
// Also true for a code outside the table, whose entry is 0; a caller that needs a real tag has to
// test kTagElement too.
bool IsInlineClass(std::uint32_t code) { return GetTagClass(code) == 0; }

// A closing cell tag, class 4, has 0x3FE17: it may pass over an open cell (bit 4) but not a row
// (bit 5) or a table (bit 7). So inside a nested table it cannot reach a cell of the outer one. A
// class out of range passes over nothing.
std::uint32_t GetCloseThroughMask(std::uint32_t tagClass) {
  return tagClass < kTagClassCount ? kCloseThroughMasks[tagClass] : 0;
}

std::uint32_t GetAllowedChildrenMask(std::uint32_t tagClass) {
  return tagClass < kTagClassCount ? kAllowedChildrenMasks[tagClass] : 0;
}

}  // namespace nubrio
