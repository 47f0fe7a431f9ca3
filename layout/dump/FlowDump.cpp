/*
 * Prints a document's flow as indented text. DumpFlow pulls items from the paginator's source,
 * lets the flow builder turn each into flow items, has the writer print them and then clears the
 * flow. The writer keeps the open tables, rows and cells on the stack m_levels, whose depth sets
 * the indentation. That stack outlives each clearing of the flow, so one writer must see all items
 * of a document in order.
 */
#include "layout/dump/FlowDump.h"

#include <algorithm>
#include <iomanip>
#include <sstream>
#include <string>

#include "layout/dump/DumpText.h"
#include "layout/flow/PageFlow.h"
#include "layout/flow/Paginator.h"
#include "layout/markup/ItemSource.h"
#include "layout/style/OpenTagStack.h"
#include "layout/style/StyleLength.h"

namespace nubrio {
namespace {

// A length word as it reads in a style sheet: pixels, em, percent, "auto"
// for one not given, and "step" for a signed step.
std::string LengthText(std::uint32_t word) {
  if (word == StyleLength::kAbsent) {
    return "auto";
  }
  const std::string number = std::to_string(StyleLength::Number(word));
  // The step bit is tested before the unit, so a step prints without one.
  if ((word & StyleLength::kStep) != 0) {
    return "step(" + number + ")";
  }
  switch (StyleLength::Unit(word)) {
    case StyleLength::kRelative:
      return number + "em";
    case StyleLength::kPercent:
      return number + "%";
    case StyleLength::kInvalidUnit:
      return "invalid(" + number + ")";
    default:
      return number;
  }
}

// As a page would write it, #RRGGBB; bits above the three bytes, which no
// colour should carry, are shown after it.
std::string ColourText(RgbColor colour) {
  if (colour.IsNone()) {
    return "none";
  }
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  colour.Get(red, green, blue);
  std::ostringstream out;
  out << '#' << std::hex << std::uppercase << std::setfill('0') << std::setw(6)
      << ((std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | blue);
  // The width holds for one output only and is set again here, while hex, upper case and the zero
  // fill stay in force.
  if ((colour.value >> 24) != 0) {
    out << "+0x" << std::setw(2) << (colour.value >> 24);
  }
  return out.str();
}

// Flag names joined by '+', or the fallback when none is set.
struct FlagName {
  std::uint32_t bit;
  const char* name;
};

// Each name found clears its bits, and what is left at the end is printed as one hex number, so an
// unknown flag still shows. With "a" for bit 1 and "b" for bit 2, flags 0x13 give "a+b+0x10".
template <std::size_t N>
std::string FlagsText(std::uint32_t flags, const FlagName (&names)[N], const char* none) {
  std::string text;
  for (const FlagName& flag : names) {
    // Comparing with the whole mask makes a name of several bits match only when all of them are
    // set.
    if ((flags & flag.bit) == flag.bit) {
      text += (text.empty() ? "" : "+") + std::string(flag.name);
      flags &= ~flag.bit;
    }
  }
  if (flags != 0) {
    std::ostringstream rest;
    rest << "0x" << std::hex << std::uppercase << flags;
    text += (text.empty() ? "" : "+") + rest.str();
  }
  return text.empty() ? none : text;
}

std::string FontText(std::uint8_t flags) {
  static constexpr FlagName kNames[] = {{kFontBold, "bold"},
                                        {kFontItalic, "italic"},
                                        {kFontUnderline, "underline"},
                                        {kFontStrikeOut, "strike"}};
  // The vertical bits hold one value rather than separate flags, so they are masked out here and
  // named below. The empty fallback lets the code below tell whether a '+' is needed.
  std::string text = FlagsText(flags & ~kFontVerticalBits, kNames, "");
  const std::uint8_t vertical = flags & kFontVerticalBits;
  if (vertical != 0) {
    const std::string name = vertical == kFontSuperscript ? "super"
                             : vertical == kFontSubscript ? "sub"
                                                          : "vertical" + std::to_string(vertical >> 4);
    text += (text.empty() ? "" : "+") + name;
  }
  return text.empty() ? "plain" : text;
}

const char* AlignmentName(std::uint8_t alignment) {
  static constexpr const char* kNames[] = {"none", "left", "right", "center", "justify", "poetry"};
  // The value indexes the table: 3 gives "center", and 6 or more gives "other".
  return alignment < std::size(kNames) ? kNames[alignment] : "other";
}

const char* BreakName(BreakSubtype subtype) {
  switch (subtype) {
    case BreakSubtype::kRegion:
      return "region";
    case BreakSubtype::kParagraph:
      return "paragraph";
    case BreakSubtype::kLine:
      return "line";
    case BreakSubtype::kRegionEnd:
      return "region-end";
    case BreakSubtype::kStopFive:
      return "row-end";
    case BreakSubtype::kStopSix:
      return "cell-end";
    case BreakSubtype::kSpace:
      return "space";
    case BreakSubtype::kHyphen:
      return "hyphen";
    case BreakSubtype::kEndOfDocument:
      return "end";
  }
  return "other";
}

// Of the frame only the length of side 0 is written, so a difference in another side does not show
// in the dump.
void WriteTableBox(const TableBoxRecord& box, std::ostream& out) {
  out << " width=" << LengthText(box.width) << " height=" << LengthText(box.height)
      << " background=" << ColourText(box.background) << " frame=" << box.frame.GetSide(0).length
      << " valign=" << box.verticalAlignment;
}

// The low four bits of listFields are shown as two fields of two bits, the lower one first: 0x06
// prints "lists=2,1". The names in kLengths must keep the order of block.lengths, as one index
// serves both.
void WriteBlock(const BlockStyle& block, std::ostream& out) {
  static constexpr FlagName kFlags[] = {
      {kBlockStart, "start"}, {kBlockBorder, "border"}, {kBlockOwnBackground, "own-background"}};
  static constexpr const char* kLengths[kBlockLengthCount] = {"left", "first", "right", "before", "after"};
  out << "block align=" << AlignmentName(block.alignment) << " lists=" << (block.listFields & 0x03) << ','
      << ((block.listFields >> 2) & 0x03) << " number=" << block.listNumber;
  if (block.flags != 0) {
    out << ' ' << FlagsText(block.flags, kFlags, "");
  }
  for (std::uint32_t i = 0; i < kBlockLengthCount; ++i) {
    if (block.lengths[i] != 0) {
      out << ' ' << kLengths[i] << '=' << LengthText(block.lengths[i]);
    }
  }
}

void WriteObject(const InlineObjectRecord& object, std::ostream& out) {
  static constexpr FlagName kFlags[] = {{kObjectInline, "inline"},
                                        {kObjectSizeAnswered, "size-answered"},
                                        {kObjectKeepsAspect, "keeps-aspect"},
                                        {kObjectJoinsLink, "joins-link"}};
  out << "object " << object.wantedWidth << 'x' << object.wantedHeight << " align=" << object.alignment
      << " margins=" << object.marginX << ',' << object.marginY;
  // The check avoids a trailing space, since the fallback text is empty.
  if (object.flags != 0) {
    out << ' ' << FlagsText(object.flags, kFlags, "");
  }
}

}  // namespace

// Pops only the run of this level at the top of the stack. With table, row, cell, table open,
// closing cells changes nothing, so a nested table does not lose the cell around it.
void FlowDumpWriter::CloseWhile(Level level) {
  while (!m_levels.empty() && m_levels.back() == level) {
    m_levels.pop_back();
  }
}

bool FlowDumpWriter::Inside(Level level) const {
  return std::find(m_levels.begin(), m_levels.end(), level) != m_levels.end();
}

// Indents by two spaces for each open level and strips the flag bit from the position, so that
// only the offset is printed.
void FlowDumpWriter::BeginLine(std::uint32_t position) {
  for (std::size_t i = 0; i < m_levels.size(); ++i) {
    m_out << "  ";
  }
  m_out << (position & ~kNoStartFlag) << ' ';
}

// Works in two steps around the printed line: the first switch drops levels still open inside what
// the break ends, and the second drops the ended level itself. For a row end with table, row and
// cell open, the cell goes, the line is written two levels deep, then the row goes and the table
// stays.
void FlowDumpWriter::WriteBreak(const PageFlow& flow, std::uint32_t record, std::uint32_t position) {
  const auto* breakRecord = static_cast<const BreakRecord*>(flow.RecordAt(FlowKind::kBreak, record));
  // A row's end is written inside the row, a table's end inside the table,
  // each at the level of what it closes.
  switch (breakRecord->subtype) {
    case BreakSubtype::kStopFive:
      CloseWhile(Level::kCell);
      break;
    case BreakSubtype::kRegionEnd:
      // The check keeps the loop from emptying the stack and reading past its bottom. A region end
      // outside a table leaves the levels alone.
      if (Inside(Level::kTable)) {
        while (m_levels.back() != Level::kTable) {
          m_levels.pop_back();
        }
      }
      break;
    case BreakSubtype::kEndOfDocument:
      m_levels.clear();
      break;
    default:
      break;
  }
  BeginLine(position);
  m_out << "break " << BreakName(breakRecord->subtype);
  // For a space the value is a width; for the other breaks 0 reads as hard, 1 as soft, and a
  // larger value is printed as it is.
  if (breakRecord->subtype == BreakSubtype::kSpace) {
    m_out << " width=" << int{breakRecord->value};
  } else if (breakRecord->value <= 1) {
    m_out << (breakRecord->value == 1 ? " soft" : " hard");
  } else {
    m_out << " value=" << int{breakRecord->value};
  }
  if ((breakRecord->flags & kBreakFromChangedBlockEnd) != 0) {
    m_out << " block-end";
  }
  if ((breakRecord->flags & ~kBreakFromChangedBlockEnd) != 0) {
    m_out << " flags=" << int{breakRecord->flags};
  }
  m_out << '\n';
  switch (breakRecord->subtype) {
    case BreakSubtype::kStopSix:
      // The level is popped only when it is on top, so a stray end cannot close something else.
      if (!m_levels.empty() && m_levels.back() == Level::kCell) {
        m_levels.pop_back();
      }
      break;
    case BreakSubtype::kStopFive:
      if (!m_levels.empty() && m_levels.back() == Level::kRow) {
        m_levels.pop_back();
      }
      break;
    case BreakSubtype::kRegionEnd:
      if (!m_levels.empty() && m_levels.back() == Level::kTable) {
        m_levels.pop_back();
      }
      break;
    default:
      break;
  }
}

void FlowDumpWriter::Write(const PageFlow& flow, std::uint32_t index) {
  // The record of an item is the n-th of its kind before it.
  const FlowItem& item = flow.ItemAt(index);
  std::uint32_t record = 0;
  // For the kinds text, break, text, index 2 gives record 1. The count starts from the front for
  // each item, which stays cheap while DumpFlow clears the flow after each source item.
  for (std::uint32_t i = 0; i < index; ++i) {
    record += flow.ItemAt(i).kind == item.kind ? 1 : 0;
  }
  const auto kind = static_cast<FlowKind>(item.kind);
  if (kind == FlowKind::kBreak) {
    WriteBreak(flow, record, item.position);
    return;
  }
  // A new row or cell closes the previous one even when no end break came for it. Cells go before
  // rows, since CloseWhile looks only at the top.
  if (kind == FlowKind::kRow) {
    CloseWhile(Level::kCell);
    CloseWhile(Level::kRow);
  } else if (kind == FlowKind::kCell) {
    CloseWhile(Level::kCell);
  }
  BeginLine(item.position);
  switch (kind) {
    case FlowKind::kTextRun:
      m_out << "text " << QuoteForDump(flow.GetTextRun(record).text.View());
      break;
    case FlowKind::kTextStyle: {
      const TextStyle& style = flow.GetStyleChange(record);
      m_out << "style size=" << int{style.sizeStep} << " font=" << FontText(style.flags) << " face=" << int{style.face};
      if (style.language != 0) {
        // The base, case and fill persist on the stream and are put back here; otherwise later
        // positions would print in hex.
        m_out << " lang=0x" << std::hex << std::uppercase << std::setfill('0') << std::setw(4) << style.language
              << std::dec << std::nouppercase << std::setfill(' ');
      }
      break;
    }
    case FlowKind::kBlockStyle:
      WriteBlock(*static_cast<const BlockStyle*>(flow.RecordAt(kind, record)), m_out);
      break;
    case FlowKind::kOwnerValue: {
      const auto* value = static_cast<const OwnerValueRecord*>(flow.RecordAt(kind, record));
      m_out << "background " << ColourText(value->color) << (value->start != 0 ? " start" : " end");
      break;
    }
    case FlowKind::kLine:
      m_out << "line";
      break;
    case FlowKind::kTable: {
      const auto* table = static_cast<const TableRecord*>(flow.RecordAt(kind, record));
      m_out << "table";
      WriteTableBox(table->box, m_out);
      m_out << " padding=" << (table->cellPadding == kNoCellPadding ? "auto" : LengthText(table->cellPadding));
      // Pushed after its own line was begun, so the table's line stands at the outer depth and its
      // contents one level deeper. Rows and cells do the same.
      m_levels.push_back(Level::kTable);
      break;
    }
    case FlowKind::kRow:
      m_out << "row";
      WriteTableBox(static_cast<const RowRecord*>(flow.RecordAt(kind, record))->box, m_out);
      m_levels.push_back(Level::kRow);
      break;
    case FlowKind::kCell: {
      const auto* cell = static_cast<const CellRecord*>(flow.RecordAt(kind, record));
      m_out << "cell";
      WriteTableBox(cell->box, m_out);
      m_out << " span=" << cell->columnSpan << ',' << cell->rowSpan;
      m_levels.push_back(Level::kCell);
      break;
    }
    case FlowKind::kInlineObject:
      WriteObject(flow.GetInlineObject(record), m_out);
      break;
    case FlowKind::kBreak:
      break;
  }
  m_out << '\n';
}

// Reads on from where the source stands until its end. Returns false when the paginator has no
// reader or the builder fails; lines written before a failure stay in the output.
bool DumpFlow(Paginator& paginator, std::ostream& out) {
  ItemSource* source = paginator.GetReader();
  if (source == nullptr) {
    return false;
  }
  // The styles are kept across passes, as later items depend on tags opened earlier; only the flow
  // is emptied.
  OpenTagStack styles;
  PageFlow flow;
  LayoutContext context;
  context.styles = &styles;
  context.flow = &flow;
  FlowDumpWriter writer(out);
  for (;;) {
    // Asked for before Next moves the source on, so the builder gets the place from which the item
    // was read.
    std::uint32_t position = 0;
    (void)source->GetPosition(position);
    ItemResult result = source->Next();
    // Empty results are passed over without a call to the builder, and the position stays the one
    // from before the first of them.
    while (result == ItemResult::kNothing) {
      result = source->Next();
    }
    if (!paginator.GetFlowBuilder().BuildFlowItems(context, position)) {
      return false;
    }
    // Items are written as they come and dropped, so that a long book
    // needs no more memory than its longest item.
    for (std::uint32_t i = 0; i < flow.ItemCount(); ++i) {
      writer.Write(flow, i);
    }
    flow.Clear();
    // Tested after the writing, so that what the builder made for the end of the document is still
    // printed.
    if (result == ItemResult::kEnd) {
      return true;
    }
  }
}

}  // namespace nubrio
