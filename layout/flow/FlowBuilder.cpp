// The flow builder: each item the reader produced becomes items of the
// page flow, each carrying the source position it was read at.

#include "layout/flow/FlowBuilder.h"

#include "core/encoding/CharacterTables.h"
#include "core/keywords/MarkupName.h"
#include "core/text/TextStream.h"
#include "layout/flow/PageFlow.h"
#include "layout/flow/TextMeasurer.h"
#include "layout/markup/ItemSource.h"
#include "layout/markup/TagTable.h"
#include "layout/style/OpenTagStack.h"
#include "layout/style/StyleRules.h"

namespace nubrio {
namespace {

constexpr char16_t kZeroWidthNonJoiner = 0x200C;
// The space's width goes into the one-byte value of a break record.
constexpr std::uint8_t kMaxSpaceWidth = 0xFF;

// Break values of a style and the break subtypes they give.
enum BreakValue : std::uint32_t { kLineBreak = 1, kParagraph = 2, kRegion = 3, kRegionEnd = 4, kStop5 = 5, kStop6 = 6 };

// Tags of these classes go to AddObjectTag and push no style, so their end tags pop none. FORM is
// the exception: it takes both the object path and the style path.
bool IsObjectTagClass(std::uint32_t tagClass) {
  return tagClass == 2 || tagClass == 13 || tagClass == 14 || tagClass == 17;
}

bool AddBreakRecord(PageFlow& flow, BreakSubtype subtype, std::uint8_t value, std::uint32_t position) {
  const BreakRecord record{subtype, value, 0};
  return flow.AddItem(FlowKind::kBreak, &record, position, false);
}

}  // namespace

// Falls back to position when there is no stream or its length is unknown, so the caller gets a
// usable end in either case.
std::uint32_t FlowBuilder::SourceLength(std::uint32_t position) const {
  TextStream* stream = m_source != nullptr ? m_source->GetSource() : nullptr;
  const std::uint32_t length = stream != nullptr ? stream->GetTextLength() : TextStream::kUnknownLength;
  return length != TextStream::kUnknownLength ? length : position;
}

bool FlowBuilder::BuildFlowItems(LayoutContext& context, std::uint32_t position) {
  if (m_source == nullptr || context.flow == nullptr || context.styles == nullptr) {
    return false;
  }
  // Forgotten first, so that a step that cannot tell where the reader stands makes the next fetch
  // ask it again instead of starting from an old place.
  context.readerPosition = kUnknownPosition;
  const ItemResult result = m_source->GetLastResult();
  if (result == ItemResult::kEnd) {
    return AddEndOfDocument(context, position);
  }
  // A tag's items may read on (a form control's content), so its end is
  // asked after them.
  std::uint32_t reached = kUnknownPosition;
  if (result != ItemResult::kTag && !m_source->GetPosition(reached)) {
    reached = kUnknownPosition;
  }
  bool ok = true;
  switch (result) {
    case ItemResult::kText:
      ok = AddTextRun(context, position, reached, false);
      break;
    case ItemResult::kBreak:
      ok = AddTextRun(context, position, reached, true);
      break;
    case ItemResult::kSpace:
      ok = AddSpace(context, position);
      break;
    case ItemResult::kTag:
      context.spaceFontCurrent = false;
      ok = AddTag(context, position);
      if (!m_source->GetPosition(reached)) {
        reached = kUnknownPosition;
      }
      break;
    default:
      break;
  }
  // Runs even when adding an item failed: the reader has moved on all the same. With an unknown
  // position the flow keeps the end it had.
  if (reached != kUnknownPosition) {
    context.flow->SetEndPosition(reached);
    context.readerPosition = reached;
  }
  return ok;
}

bool FlowBuilder::FetchItems(LayoutContext& context) {
  if (m_source == nullptr) {
    return false;
  }
  // The start of the coming item is the end of the last one when that is known; otherwise the
  // reader is asked, with 0 as the fallback.
  std::uint32_t position = context.readerPosition;
  if (position == kUnknownPosition) {
    position = 0;
    (void)m_source->GetPosition(position);
  }
  ItemResult result = m_source->Next();
  // The position is not taken again in this loop, so source that gave nothing to report counts
  // towards the item that follows it.
  while (result == ItemResult::kNothing) {
    result = m_source->Next();
  }
  ++m_itemsRead;
  if (result != ItemResult::kTag) {
    return BuildFlowItems(context, position);
  }
  // Noted before the tag is built, so a tag whose items fail is still the last one read.
  m_lastTagPosition = position;
  if (!BuildFlowItems(context, position)) {
    return false;
  }
  // Told after the build, when the stack already holds what the tag pushed or popped and
  // readerPosition lies past anything the tag read on.
  if (m_tagStates != nullptr && !m_replaying) {
    m_tagStates->KeepAfterTag(position, context.readerPosition, *context.styles);
  }
  return true;
}

bool FlowBuilder::AddEndOfDocument(LayoutContext& context, std::uint32_t position) {
  context.flow->SetEndPosition(SourceLength(position));
  return AddBreakRecord(*context.flow, BreakSubtype::kEndOfDocument, 1, position);
}

// Caches at two levels: until the next tag the width is returned at once; after a tag the font is
// looked up, and the space is measured again only if that font differs from the last one measured.
std::int32_t FlowBuilder::SpaceWidth(LayoutContext& context) {
  if (context.spaceFontCurrent) {
    return context.spaceWidth;
  }
  SurfaceStyles& styles = m_site.Styles();
  const StyleRecord* style = context.styles->GetStyle(0);
  const TextStyle& text = style != nullptr ? style->text : styles.GetBaseStyle().text;
  const FontDescriptor font = styles.StyleFont(text);
  // A negative width means that nothing has been measured yet, so spaceFont cannot be compared.
  if (context.spaceWidth < 0 || !(font == context.spaceFont)) {
    styles.SelectStyleFont(text);
    // Measuring left the space's font selected on the surface, so whoever uses it next must select
    // its own.
    context.reselectFont = true;
    context.spaceWidth = m_measurer->MeasureText(u" ");
    context.spaceFont = font;
  }
  // Only a tag changes the style the next spaces are in.
  context.spaceFontCurrent = true;
  return context.spaceWidth;
}

bool FlowBuilder::AddSpace(LayoutContext& context, std::uint32_t position) {
  const std::int32_t width = m_measurer != nullptr && !m_replaying ? SpaceWidth(context) : 0;
  // Clamped to a byte: a width of 300 is stored as 255, a negative one as 0.
  const auto value = static_cast<std::uint8_t>(width < 0 ? 0 : width > kMaxSpaceWidth ? kMaxSpaceWidth : width);
  return AddBreakRecord(*context.flow, BreakSubtype::kSpace, value, position);
}

bool FlowBuilder::AddTextRun(LayoutContext& context, std::uint32_t position, std::uint32_t after,
                             bool trailingBreak) {
  const StringSlice& text = m_source->GetText();
  if (!text.IsEmpty()) {
    const char16_t first = text[0];
    // A run that begins with a CJK character gets a space of width 0 before it, which separates it
    // from the text ahead without a visible gap. One that begins with the non-joiner gives that
    // break alone and no text.
    if (IsCjkChar(first) || first == kZeroWidthNonJoiner) {
      if (!AddBreakRecord(*context.flow, BreakSubtype::kSpace, 0, position)) {
        return false;
      }
    }
    if (first != kZeroWidthNonJoiner) {
      // Text read from 100 to 112 has a source length of 12. The length is 0 when the end is
      // unknown, does not lie past the start, or a break trails the run.
      const std::uint32_t sourceLength =
          !trailingBreak && after != kUnknownPosition && after > position ? after - position : 0;
      if (!context.flow->AddTextRun(text, sourceLength, position, false)) {
        return false;
      }
    }
  }
  if (!trailingBreak) {
    return true;
  }
  // The trailing break is placed where the reader stands, or one past the run's start when that is
  // unknown, so its position still differs from the text's.
  return AddBreakRecord(*context.flow, BreakSubtype::kSpace, 0, after != kUnknownPosition ? after : position + 1);
}

bool FlowBuilder::AddBreak(LayoutContext& context, std::uint32_t position, bool endTag, bool valueChanged,
                         const StyleRecord& box) {
  BreakRecord record;
  record.value = 1;
  // Set just for the end of a block element whose value or block differs from the one outside it;
  // start tags and other kinds of box carry no flag.
  record.flags = box.blockKind == BlockKind::kBlock && endTag && valueChanged ? kBreakFromChangedBlockEnd : 0;
  switch (endTag ? box.endBreak : box.startBreak) {
    case kLineBreak:
      record.subtype = BreakSubtype::kLine;
      // An element that is itself a break gets value 0, any other line break 1.
      record.value = box.blockKind == BlockKind::kBreak ? 0 : 1;
      break;
    case kParagraph:
      record.subtype = BreakSubtype::kParagraph;
      break;
    case kRegion:
      // Inside an open TABLE a region break is weakened to a line break. AddTag pops after calling
      // this, so at an end tag the closing element is still on the stack.
      record.subtype = context.styles->FindRecord(ToCode(MarkupName::Table), true) != OpenTagStack::kNoRecord
                           ? BreakSubtype::kLine
                           : BreakSubtype::kRegion;
      break;
    case kRegionEnd:
      record.subtype = BreakSubtype::kRegionEnd;
      break;
    case kStop5:
      record.subtype = BreakSubtype::kStopFive;
      break;
    case kStop6:
      record.subtype = BreakSubtype::kStopSix;
      break;
    // A style without a break value adds nothing, which counts as success.
    default:
      return true;
  }
  return context.flow->AddItem(FlowKind::kBreak, &record, position, false);
}

// The tag path: the style the tag opens or closes, the breaks it makes,
// the objects and table parts it stands for.
bool FlowBuilder::AddTag(LayoutContext& context, std::uint32_t position) {
  // The items of one tag go in a fixed order, all at the same position: break, object, the end
  // break of a self-closing tag, table part, owner value, block style, text style, anchor marker.
  // The stack is pushed before the table part, but popped only after the closing break.
  bool closing = false;
  bool selfClosing = false;
  const std::uint32_t code = m_source->GetCurrentTag(closing, selfClosing);
  OpenTagStack& styles = *context.styles;
  const bool documentTag = code == ToCode(MarkupName::Html) || code == ToCode(MarkupName::Body);
  // The end of HTML or BODY closes its style without a break or a style item.
  if (closing && documentTag) {
    if (!selfClosing) {
      styles.Pop();
    }
    return true;
  }
  const std::uint32_t tagClass = GetTagClass(code);
  StyleRecord box;
  TagStyleResult changes;
  bool haveBox = false;
  if (!closing) {
    if (StyleRecord* parent = styles.GetStyle(0)) {
      changes = ComputeTagStyle(*m_source, m_site.Styles().GetDefaultStyle(), *parent, box, m_site.Styles());
      haveBox = true;
      if (box.blockKind == BlockKind::kInline) {
        // An inline element keeps its block as it is: inside a block of a
        // background of its own it would differ in that background's bit
        // alone, and start a block with space before it.
        box.block = parent->block;
        changes.blockChanged = false;
      } else if (changes.blockChanged) {
        box.block.flags |= kBlockStart;
      }
    } else if (code == ToCode(MarkupName::Body)) {
      // With no style open, BODY starts from the base style; the push further down makes it the
      // first record on the stack.
      box = m_site.Styles().GetBaseStyle();
      haveBox = true;
    } else if (IsObjectTagClass(tagClass)) {
      // Before the BODY (in the HEAD) no style is open, but what a script
      // or style element holds is still no text of the page.
      bool formStart = false;
      return AddObjectTag(context, position, code, closing, formStart);
    } else {
      return true;
    }
  } else if (!IsObjectTagClass(tagClass) || code == ToCode(MarkupName::Form)) {
    // Every element that was pushed is popped at its end, whether or not
    // a style rule names it, so that the stack stays in step with the
    // reader's nesting.
    StyleRecord* top = styles.GetStyle(0);
    const StyleRecord* outer = styles.GetStyle(1);
    const StyleRule* rule = FindStyleRule(code);
    if (rule != nullptr && top != nullptr) {
      // A copy of the ending element's style: its end break is still needed, while box becomes the
      // outer style that holds for what follows.
      const StyleRecord closed = *top;
      box = outer != nullptr ? *outer : m_site.Styles().GetBaseStyle();
      changes.breaksLine = true;
      changes.textChanged = true;
      // An element that takes its block from its parent has changed no block, so its end puts none
      // back.
      if (rule->Op(StyleField::kBoxGroup) != StyleOp::kParent) {
        changes.blockChanged = true;
        // The outer block is resumed here, not begun, so the marks of a block's start and own
        // background must not come back with it.
        box.block.flags &= static_cast<std::uint8_t>(~(kBlockStart | kBlockOwnBackground));
      }
      changes.valueChanged = closed.value != box.value || !(closed.block == box.block);
      if (!AddBreak(context, position, true, changes.valueChanged, closed)) {
        return false;
      }
      // The end break has just been added from the closed style; left set, this would add a second
      // one from the outer style below.
      changes.breaksLine = false;
      haveBox = true;
    } else if (top != nullptr && !selfClosing) {
      // An element without a rule changes the text by its attributes
      // alone (a language, a title); the text after it is the outer
      // element's again.
      const TextStyle& back = outer != nullptr ? outer->text : m_site.Styles().GetBaseStyle().text;
      if (!top->text.SameAs(back)) {
        box.text = back;
        changes.textChanged = true;
      }
    }
    // A self-closing tag pushed nothing, so a pop here would take the style of the element around
    // it.
    if (!selfClosing) {
      styles.Pop();
    }
  }
  if (changes.breaksLine && !AddBreak(context, position, closing, changes.valueChanged, box)) {
    return false;
  }
  // FORM's start tag alone goes on from here to push its style; the other objects are done once
  // their item is added.
  if (IsObjectTagClass(tagClass)) {
    bool formStart = false;
    const bool added = AddObjectTag(context, position, code, closing, formStart);
    if (!formStart) {
      return added;
    }
  }
  // A self-closing tag has no end tag to come, so its end break follows its start break at once.
  if (selfClosing && haveBox && !AddBreak(context, position, true, changes.valueChanged, box)) {
    return false;
  }
  // Pushed only when an end tag is expected to pop it.
  if (!closing && !selfClosing && !styles.Update(*m_source, box)) {
    return false;
  }
  if (IsTablePartClass(code) && !AddTablePart(context, position, code, closing, selfClosing)) {
    return false;
  }
  PageFlow& flow = *context.flow;
  if (changes.valueChanged && box.blockKind == BlockKind::kSection) {
    // The flag is 0 at an end tag, where box already holds the outer element's value, and 1
    // otherwise.
    const OwnerValueRecord record{box.value, static_cast<std::uint8_t>(closing ? 0 : 1)};
    if (!flow.AddItem(FlowKind::kOwnerValue, &record, position, false)) {
      return false;
    }
  }
  if (changes.blockChanged && !flow.AddItem(FlowKind::kBlockStyle, &box.block, position, false)) {
    return false;
  }
  if (changes.textChanged) {
    if (!flow.AddStyleChange(box.text, position, false)) {
      return false;
    }
    context.reselectFont = true;
  }
  // Anchor markers belong to start tags; an end tag is finished here.
  return closing || AddAnchorMarker(context, position);
}

}  // namespace nubrio
