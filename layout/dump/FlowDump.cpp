#include "layout/dump/FlowDump.h"

#include <iomanip>

#include "layout/dump/DumpText.h"
#include "layout/flow/PageFlow.h"
#include "layout/flow/Paginator.h"
#include "layout/markup/ItemSource.h"
#include "layout/style/OpenTagStack.h"

namespace nubrio {
namespace {

// Small numbers in hexadecimal, as "0x" and width digits.
struct Hex {
  std::uint32_t value;
  int width;
};

std::ostream& operator<<(std::ostream& out, Hex hex) {
  const std::ios::fmtflags flags = out.flags();
  const char fill = out.fill('0');
  out << "0x" << std::hex << std::uppercase << std::setw(hex.width) << hex.value;
  out.flags(flags);
  out.fill(fill);
  return out;
}

void WriteTableBox(const TableBoxRecord& box, std::ostream& out) {
  out << " width=" << Hex{box.width, 8} << " height=" << Hex{box.height, 8} << " background="
      << Hex{box.background.value, 8} << " frame=" << box.frame.GetSide(0).length
      << " valign=" << box.verticalAlignment;
}

}  // namespace

void WriteFlowItem(const PageFlow& flow, std::uint32_t index, std::ostream& out) {
  // The record of an item is the n-th of its kind before it.
  const FlowItem& item = flow.ItemAt(index);
  std::uint32_t record = 0;
  for (std::uint32_t i = 0; i < index; ++i) {
    record += flow.ItemAt(i).kind == item.kind ? 1 : 0;
  }
  out << (item.position & ~kNoStartFlag) << ' ';
  const auto kind = static_cast<FlowKind>(item.kind);
  switch (kind) {
    case FlowKind::kTextRun:
      out << "text " << QuoteForDump(flow.GetTextRun(record).text.View());
      break;
    case FlowKind::kTextStyle: {
      const TextStyle& style = flow.GetStyleChange(record);
      out << "style size=" << int{style.sizeStep} << " flags=" << Hex{style.flags, 2} << " face=" << int{style.face};
      if (style.language != 0) {
        out << " lang=" << Hex{style.language, 4};
      }
      break;
    }
    case FlowKind::kBreak: {
      const auto* breakRecord = static_cast<const BreakRecord*>(flow.RecordAt(kind, record));
      out << "break " << static_cast<std::uint32_t>(breakRecord->subtype) << ' ' << int{breakRecord->value};
      if (breakRecord->flags != 0) {
        out << " flags=" << Hex{breakRecord->flags, 2};
      }
      break;
    }
    case FlowKind::kBlockStyle: {
      const auto* block = static_cast<const BlockStyle*>(flow.RecordAt(kind, record));
      out << "block lengths=";
      for (std::uint32_t i = 0; i < kBlockLengthCount; ++i) {
        out << (i != 0 ? "," : "") << Hex{block->lengths[i], 8};
      }
      out << " align=" << int{block->alignment} << " lists=" << Hex{block->listFields, 2}
          << " number=" << block->listNumber << " flags=" << Hex{block->flags, 2};
      break;
    }
    case FlowKind::kOwnerValue: {
      const auto* value = static_cast<const OwnerValueRecord*>(flow.RecordAt(kind, record));
      out << "background " << Hex{value->color.value, 8} << " start=" << int{value->start};
      break;
    }
    case FlowKind::kLine:
      out << "line";
      break;
    case FlowKind::kTable: {
      const auto* table = static_cast<const TableRecord*>(flow.RecordAt(kind, record));
      out << "table";
      WriteTableBox(table->box, out);
      out << " padding=" << Hex{table->cellPadding, 8};
      break;
    }
    case FlowKind::kRow:
      out << "row";
      WriteTableBox(static_cast<const RowRecord*>(flow.RecordAt(kind, record))->box, out);
      break;
    case FlowKind::kCell: {
      const auto* cell = static_cast<const CellRecord*>(flow.RecordAt(kind, record));
      out << "cell";
      WriteTableBox(cell->box, out);
      out << " span=" << cell->columnSpan << ',' << cell->rowSpan;
      break;
    }
    case FlowKind::kInlineObject: {
      const InlineObjectRecord& object = flow.GetInlineObject(record);
      out << "object " << object.wantedWidth << 'x' << object.wantedHeight << " align=" << object.alignment
          << " margins=" << object.marginX << ',' << object.marginY << " flags=" << Hex{object.flags, 2};
      break;
    }
  }
}

bool DumpFlow(Paginator& paginator, std::ostream& out) {
  ItemSource* source = paginator.GetReader();
  if (source == nullptr) {
    return false;
  }
  OpenTagStack styles;
  PageFlow flow;
  LayoutContext context;
  context.styles = &styles;
  context.flow = &flow;
  for (;;) {
    std::uint32_t position = 0;
    (void)source->GetPosition(position);
    ItemResult result = source->Next();
    while (result == ItemResult::kNothing) {
      result = source->Next();
    }
    if (!paginator.BuildFlowItems(context, position)) {
      return false;
    }
    // Items are written as they come and dropped, so that a long book
    // needs no more memory than its longest item.
    for (std::uint32_t i = 0; i < flow.ItemCount(); ++i) {
      WriteFlowItem(flow, i, out);
      out << '\n';
    }
    flow.Clear();
    if (result == ItemResult::kEnd) {
      return true;
    }
  }
}

}  // namespace nubrio
