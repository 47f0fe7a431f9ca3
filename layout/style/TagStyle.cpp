/*
 * Works out the style of one tag in layers, each overwriting the one before. ComputeTagStyle
 * applies the tag's rule to the parent's style, then reads the attributes that suit the resulting
 * block kind, and last those common to all tags. Tags without a rule copy the parent and get only
 * the common attributes. The parent is written to only for list numbering. The finished style is
 * compared with the parent's to tell the caller which parts changed.
 */
#include "layout/style/TagStyle.h"

#include "core/keywords/MarkupName.h"
#include "layout/markup/ItemSource.h"
#include "layout/style/AttributeValue.h"
#include "layout/style/StyleLength.h"
#include "layout/style/StyleRules.h"

namespace nubrio {
namespace {

using N = MarkupName;

// Goes into the height of a P that gives no HEIGHT.
constexpr std::uint32_t kParagraphSpace = 6;

std::uint32_t Code(N name) { return static_cast<std::uint32_t>(name); }

// The value means something only when the result is true, so callers test that first.
bool Value(TagSource& tag, N name, std::uint32_t& value) { return tag.GetAttributeValue(Code(name), value); }

// Shifts each channel right by one, so 200 becomes 100 and 255 becomes 127. It colours a border
// that names no colour of its own.
RgbColor HalfBright(RgbColor color) {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  color.Get(red, green, blue);
  RgbColor half;
  half.Set(red >> 1, green >> 1, blue >> 1);
  return half;
}

// The link target of a style, made or copied so that changing it leaves
// the parent's alone; null when memory runs out.
LinkTarget* OwnLink(StyleRecord& style, const StyleRecord& parent) {
  // There are three cases: no link yet, a link still shared with the parent, and one this tag
  // already owns, such as that of an A, which is returned unchanged.
  LinkTarget* link = style.text.link.Get();
  if (link == nullptr) {
    style.text.link.Adopt(new (std::nothrow) LinkTarget());
  } else if (link == parent.text.link.Get()) {
    style.text.link.Adopt(link->Copy());
  }
  // Read afresh, because Adopt may have replaced the link fetched above.
  return style.text.link.Get();
}

void ReadInlineAttributes(TagSource& tag, std::uint32_t code, const StyleRecord& parent, StyleRecord& out,
                          StyleOwner& owner) {
  std::uint32_t value = 0;
  // Remembered because a COLOR on the A itself takes precedence over the owner's link colour.
  const bool hasColor = Value(tag, N::Color, value);
  if (hasColor) {
    out.text.color.value = value;
  }
  if (Value(tag, N::Bgcolor, value)) {
    out.text.background.value = value;
  }
  if (code == Code(N::A)) {
    // An A that yields no link target keeps the colour and underline of the text around it.
    if (LinkTarget* link = MakeLinkTarget(tag)) {
      out.text.link.Adopt(link);
      if (!hasColor) {
        out.text.color = owner.LinkColor();
      }
      if (owner.UnderlineLinks() && !tag.GetAttributeValue(Code(N::VrpNu), value)) {
        out.text.flags |= kFontUnderline;
      }
    }
  } else if (code == Code(N::Font)) {
    StringSlice face;
    if (tag.GetAttributeText(Code(N::Face), face)) {
      face.Trim(true, true);
      std::uint32_t comma = 0;
      // Only the first name of a list counts: " Alpha , Beta" is trimmed, cut at the comma and
      // trimmed again to "Alpha". If the reader lacks that face, the later names are not tried.
      if (face.FindChar(',', comma, 0, StringSlice::kToEnd)) {
        StringSlice first;
        first.AssignRange(face, 0, comma);
        first.Trim(true, true);
        face = first;
      }
      out.text.face = owner.ResolveFace(face.View());
    }
    if (Value(tag, N::Size, value)) {
      // sizeStep counts two for each HTML size, with size 3 as zero. A relative +1 adds 2 to the
      // inherited step, while an absolute 5 gives (5 - 3) * 2 = 4. Absolute sizes outside 1 to 7
      // are ignored.
      if ((value & StyleLength::kStep) != 0) {
        out.text.sizeStep = static_cast<std::int8_t>(out.text.sizeStep +
                                                     2 * StyleLength::Number(value & ~StyleLength::kStep));
      } else if (value >= 1 && value <= 7) {
        out.text.sizeStep = static_cast<std::int8_t>((static_cast<int>(value) - 3) * 2);
      }
    }
  }
  (void)parent;
}

void ReadBlockAttributes(TagSource& tag, std::uint32_t code, const StyleRecord& parent, StyleRecord& out,
                         StyleOwner& owner, bool& breaksLine) {
  std::uint32_t value = 0;
  if (Value(tag, N::Width, value)) {
    out.block.lengths[kBlockWidth] = value;
  }
  if (Value(tag, N::Height, value)) {
    out.block.lengths[kBlockHeight] = value;
    // A BR with a height breaks with 2 instead of its rule's 1.
    if (code == Code(N::Br)) {
      out.startBreak = 2;
      out.block.lengths[kSpaceAfter] = 0;
    }
  } else if (code == Code(N::P)) {
    out.block.lengths[kBlockHeight] = kParagraphSpace;
  }
  // BR and HR come through here as breaks and skip alignment, background and border.
  if (out.blockKind == BlockKind::kBlock) {
    if (Value(tag, N::Align, value)) {
      out.block.alignment = static_cast<std::uint8_t>(value);
    }
    if (Value(tag, N::Bgcolor, value)) {
      out.block.background.value = value;
      // A BGCOLOR equal to the parent's does not count as a background of its own.
      if (out.block.background != parent.block.background) {
        out.block.flags |= kBlockOwnBackground;
      }
    }
    if (Value(tag, N::Border, value) && value != 0) {
      out.block.flags |= kBlockBorder | kBlockOwnBackground;
      // Must follow BGCOLOR, since the fallback border colour is half the brightness of the
      // block's final background.
      out.block.border = Value(tag, N::Bordercolor, value) ? RgbColor{value} : HalfBright(out.block.background);
    }
  }
  // Tested after ALIGN is read; a P without ALIGN has its parent's alignment here.
  const bool centredParagraph =
      code == Code(N::P) && out.block.alignment == static_cast<std::uint8_t>(Alignment::kCenter);
  // A width marked as a step survives only on a P that is not centred; elsewhere it becomes 0.
  if ((out.block.lengths[kBlockWidth] & StyleLength::kStep) != 0 && (code != Code(N::P) || centredParagraph)) {
    out.block.lengths[kBlockWidth] = 0;
  }
  // Replaces the rule's breaks: HR goes from 3 and 0 to 1 and 1, and the start break of H1 from 3
  // to 1.
  if (owner.HeadingBreak()) {
    if (code == Code(N::Hr)) {
      out.startBreak = 1;
      out.endBreak = 1;
      breaksLine = true;
    } else if (code == Code(N::H1)) {
      out.startBreak = 1;
    }
  }
}

// An item that gives its number (VALUE, as converted books number every
// item) takes it, and the items after it count on from there.
void ReadItemNumber(TagSource& tag, StyleRecord& parent, StyleRecord& out) {
  // Runs after the rule has already advanced the counter, and overrides both numbers. With VALUE 7
  // the item is 7 and the list stands at 8 for the next LI. Without a readable VALUE the counted
  // number stays.
  StringSlice text;
  if (!tag.GetAttributeText(Code(N::Value), text)) {
    return;
  }
  const char16_t* digits = text.View().data();
  std::uint32_t length = text.Length();
  TrimWhiteSpace(digits, length, true, true);
  std::uint32_t number = 0;
  // The largest number is refused because adding one would wrap the list's counter to 0.
  if (ParseDecimal(digits, length, number) && number < 0xFFFFFFFF) {
    out.block.listNumber = number;
    parent.block.listNumber = number + 1;
  }
}

void ReadCommonAttributes(TagSource& tag, const StyleRecord& parent, StyleRecord& out) {
  std::uint32_t value = 0;
  // XHTML gives the language as xml:lang; LANG, where both stand, wins.
  if (Value(tag, N::Lang, value) || Value(tag, N::XmlLang, value)) {
    out.text.language = static_cast<std::uint16_t>(value);
  }
  StringSlice text;
  if (tag.GetAttributeText(Code(N::Title), text)) {
    // If memory runs out the title is dropped and the rest of the style stands.
    if (LinkTarget* link = OwnLink(out, parent)) {
      link->secondText = text;
    }
  }
  if (tag.GetAttributeText(Code(N::Name), text)) {
    // After a TITLE the link is already the tag's own, so both texts end up in the same target.
    if (LinkTarget* link = OwnLink(out, parent)) {
      link->anchorName = text;
    }
  }
}

}  // namespace

bool TextStyle::SameAs(const TextStyle& other) const {
  // Links compare by identity, not content: a tag that had to make or copy a link counts as
  // changed text even if all else is equal.
  return sizeStep == other.sizeStep && flags == other.flags && face == other.face && color == other.color &&
         background == other.background && language == other.language && heading == other.heading &&
         link.Get() == other.link.Get();
}

StyleRecord MakeDefaultStyle() { return StyleRecord{}; }

TagStyleResult ComputeTagStyle(TagSource& tag, const StyleRecord& defaults, StyleRecord& parent, StyleRecord& out,
                               StyleOwner& owner) {
  TagStyleResult result;
  bool closing = false;
  bool empty = false;
  const std::uint32_t code = tag.GetCurrentTag(closing, empty);
  const StyleRule* rule = FindStyleRule(code);
  if (rule == nullptr) {
    out = parent;
  } else {
    result.breaksLine = ApplyStyleRule(defaults, parent, *rule, out).breaksLine;
    // Tables, rows, cells and sections take neither reader; what they read beyond the common
    // attributes follows below.
    switch (out.blockKind) {
      case BlockKind::kInline:
        ReadInlineAttributes(tag, code, parent, out, owner);
        break;
      case BlockKind::kBlock:
      case BlockKind::kBreak:
        ReadBlockAttributes(tag, code, parent, out, owner, result.breaksLine);
        break;
      default:
        break;
    }
    std::uint32_t value = 0;
    const bool rowOrCell = out.blockKind == BlockKind::kRow || out.blockKind == BlockKind::kCell;
    if (rowOrCell && Value(tag, N::Align, value)) {
      out.block.alignment = static_cast<std::uint8_t>(value);
    }
    // For these kinds the colour goes into the value word, not the block background, and so shows
    // up in valueChanged.
    if ((rowOrCell || out.blockKind == BlockKind::kSection) && Value(tag, N::Bgcolor, value)) {
      out.value.value = value;
    }
    // Only tags with a rule get here, and H1 to H6 are neighbours in the sorted rule table, so no
    // other tag falls within this range.
    if (code >= Code(N::H1) && code <= Code(N::H6)) {
      out.text.heading = true;
    }
    if (code == Code(N::Li)) {
      ReadItemNumber(tag, parent, out);
    }
  }
  ReadCommonAttributes(tag, parent, out);
  // The comparisons come last, when all attributes are in and the parent's counter may have
  // advanced.
  result.textChanged = !out.text.SameAs(parent.text);
  result.blockChanged = !(out.block == parent.block);
  result.valueChanged = out.value != parent.value;
  return result;
}

}  // namespace nubrio
