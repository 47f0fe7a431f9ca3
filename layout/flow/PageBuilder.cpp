// Page building: where the document's body begins, one page laid out into a
// page slot region by region, what trails a page, and the record of the page
// that starts where it ends (its states read by the state replayer).
#include "layout/flow/PageBuilder.h"

#include <algorithm>

#include "core/keywords/MarkupName.h"
#include "core/text/TextStream.h"
#include "layout/flow/AnchorList.h"
#include "layout/flow/AnchorMarker.h"
#include "layout/flow/LineBuilder.h"
#include "layout/flow/PageGeometry.h"
#include "layout/flow/PageSlot.h"
#include "layout/flow/StateReplayer.h"
#include "layout/markup/ItemSource.h"
#include "layout/markup/TagTable.h"
#include "layout/paint/PagePresenter.h"
#include "layout/style/StoredTagView.h"
#include "layout/table/ClippedTables.h"

namespace nubrio {
namespace {

// Text and tags read before the BODY is given up for lost.
constexpr std::uint32_t kBodySearchBudget = 100;
// Items read past a page's end at most, looking for anything it shows: a
// page that more breaks and styles follow than this is not the last one, so
// that the look-ahead of a text of nothing but line breaks stays small and
// such a text is paged through as any other.
constexpr std::uint32_t kEndLookAhead = 1024;

// A BODY tag that is not in the text, for documents without one: their
// tags then take their styles inside the base style all the same.
class ImpliedBody final : public TagSource {
 public:
  [[nodiscard]] bool GetPosition(std::uint32_t& position) override {
    position = 0;
    return true;
  }
  [[nodiscard]] std::uint32_t GetCurrentTag(bool& closing, bool& empty) override {
    closing = false;
    empty = false;
    return ToCode(MarkupName::Body);
  }
  [[nodiscard]] std::uint32_t GetAttributeCount() override { return 0; }
  [[nodiscard]] const AttributeRecord* GetAttribute(std::uint32_t /*index*/) override { return nullptr; }
};

}  // namespace

bool PageBuilder::FindBodyStart(PageRecord& home, StyleRecord& baseStyle, std::uint16_t defaultLanguage) {
  ItemSource* source = m_site.GetReader();
  if (source == nullptr || !source->Restart(0, false)) {
    return false;
  }
  home.Reset();
  m_baseElements.Clear();
  if (m_anchors != nullptr) {
    m_anchors->ClearHosts();
  }
  // The text's language, until the HTML or BODY tag names one: the book's
  // header or the document's head.
  TextStream* stream = source->GetSource();
  baseStyle.text.language = stream != nullptr ? stream->GetLanguage() : defaultLanguage;
  bool found = false;
  bool inHead = false;
  std::uint32_t budget = kBodySearchBudget;
  while (!found && budget > 0) {
    const ItemResult result = NextResult(*source);
    if (result == ItemResult::kEnd) {
      break;
    }
    if (result == ItemResult::kSpace) {
      continue;
    }
    if (result != ItemResult::kTag) {
      budget -= inHead ? 0 : 1;
      continue;
    }
    bool closing = false;
    bool empty = false;
    const std::uint32_t code = source->GetCurrentTag(closing, empty);
    std::uint32_t language = 0;
    if ((code == ToCode(MarkupName::Html) || code == ToCode(MarkupName::Body)) && !closing &&
        source->GetAttributeValue(ToCode(MarkupName::Lang), language) && language != 0) {
      baseStyle.text.language = static_cast<std::uint16_t>(language);
    }
    if (code == ToCode(MarkupName::Body) && !closing) {
      found = true;
      (void)source->GetPosition(home.start);
      if (!m_baseElements.Update(*source, baseStyle) || !source->SaveState(home.readerState)) {
        return false;
      }
    } else if (code == ToCode(MarkupName::Head)) {
      inHead = !closing;
    } else if (code == ToCode(MarkupName::Loghost)) {
      AddLogHost(*source);
    } else if (code != ToCode(MarkupName::Meta) && code != ToCode(MarkupName::Link)) {
      budget -= inHead ? 0 : 1;
    }
  }
  if (!found) {
    // Laid out from the beginning, as if a BODY were open there.
    ImpliedBody body;
    home.start = 0;
    if (!source->Restart(0, false) || !m_baseElements.Update(body, baseStyle) ||
        !source->SaveState(home.readerState)) {
      return false;
    }
  }
  if (!home.elementState.CopyFrom(m_baseElements)) {
    return false;
  }
  home.number = 1;
  home.reference = home.start;
  home.textStyle = baseStyle.text;
  home.blockStyle = baseStyle.block;
  return true;
}

bool PageBuilder::LayOutPage(PageRecord& record, PageSlot& slot) {
  ItemSource* source = m_site.GetReader();
  if (source == nullptr) {
    return false;
  }
  slot.Empty();
  OpenTagStack styles;
  if (!m_replayer.RestoreStart(record, styles)) {
    return false;
  }
  PageLayout page;
  page.context.styles = &styles;
  page.context.flow = &slot.flow;
  page.text = record.textStyle;
  page.block = record.blockStyle;
  page.background = m_site.GetDisplaySettings().pageColor;
  page.start = record.start;
  m_site.Presenter().BeginUpdate();
  FlowCursor cursor;
  bool laidOut = RebuildOpenTable(styles, slot.flow);
  cursor.Init(slot.flow, true);
  laidOut = laidOut && LayOutRegions(page, cursor, record.start);
  if (laidOut && !page.reachedEnd && !page.tableCut) {
    FinishPageEnd(page, cursor);
    // With nothing left to show, no blank page follows: this one is last.
    page.reachedEnd = OnlyEndFollows(page, cursor);
  }
  m_site.Presenter().EndUpdate();
  if (!laidOut) {
    slot.Empty();
    return false;
  }
  FlowCursor end;
  end.Init(slot.flow, false);
  std::uint32_t pageEnd = page.reachedEnd ? m_site.GetSourceLength() : cursor.Position();
  slot.flow.RemoveRange(cursor, end);
  slot.flow.Compact();
  std::uint32_t reached = 0;
  if (!page.reachedEnd && pageEnd <= record.start && source->GetPosition(reached) && reached > record.start) {
    // Nothing fitted: the page takes what was read, so that paging moves on.
    pageEnd = reached;
  }
  if (pageEnd == kNoPage || pageEnd <= record.start) {
    page.reachedEnd = true;
    pageEnd = std::max(record.start, pageEnd == kNoPage ? record.start : pageEnd);
  }
  FillSlot(slot, record, page, pageEnd);
  if (!KeepAnchors(slot, record) || !m_site.Tables().BuildTableEntries(slot)) {
    slot.Empty();
    return false;
  }
  record.end = pageEnd;
  if (!slot.last) {
    slot.endState.text = page.text;
    slot.endState.block = page.block;
    if (!m_replayer.SaveEndState(record, slot.end, styles, slot.endState)) {
      slot.Empty();
      return false;
    }
  }
  m_site.NotePageLaidOut(slot);
  source->ReleaseCache();
  return true;
}

void PageBuilder::FillSlot(PageSlot& slot, const PageRecord& record, const PageLayout& page,
                           std::uint32_t pageEnd) {
  slot.used = true;
  slot.start = record.start;
  slot.end = pageEnd;
  slot.number = record.number;
  slot.numberEstimated = record.numberEstimated;
  slot.serial = ++m_layoutSerial;
  slot.last = page.reachedEnd;
  slot.background = page.background;
  slot.baseText = record.textStyle;
  slot.lineCount = page.lineCount;
  slot.contentHeight = 0;
  const std::int32_t top = m_site.Geometry().GetColumnRect(0).y;
  for (std::uint32_t i = 0; i < slot.flow.RecordCount(FlowKind::kLine); ++i) {
    const auto* line = static_cast<const LineRecord*>(slot.flow.RecordAt(FlowKind::kLine, i));
    slot.contentHeight = std::max(slot.contentHeight, line->y + line->height - top);
  }
  for (std::uint32_t i = 0; i < slot.flow.RecordCount(FlowKind::kTable); ++i) {
    const auto* table = static_cast<const TableRecord*>(slot.flow.RecordAt(FlowKind::kTable, i));
    slot.contentHeight = std::max(slot.contentHeight, table->rect.y + table->rect.height - top);
  }
  slot.holdsTables = slot.flow.RecordCount(FlowKind::kTable) != 0;
}

void PageBuilder::AddLogHost(ItemSource& source) {
  if (m_anchors == nullptr) {
    return;
  }
  AnchorList::LogHost host;
  (void)source.GetAttributeText(ToCode(MarkupName::Url), host.url);
  (void)source.GetAttributeText(ToCode(MarkupName::Prefix), host.prefix);
  if (!source.GetAttributeValue(ToCode(MarkupName::Encoding), host.encoding)) {
    host.encoding = AnchorList::kDefaultEncoding;
  }
  (void)m_anchors->AddLogHost(host);
}

// Each entry: the anchor's position, the log host its name goes to and
// the name's key. Without an anchor list no marker is made, and a record
// keeps the anchors a saved state gave it.
bool PageBuilder::KeepAnchors(const PageSlot& slot, PageRecord& record) const {
  if (m_anchors == nullptr) {
    return true;
  }
  record.anchors.Clear();
  FlowCursor cursor;
  for (cursor.Init(slot.flow, true); !cursor.AtEnd(); cursor.Advance()) {
    if (cursor.Kind() != FlowKind::kInlineObject) {
      continue;
    }
    const InlineObjectRecord& object =
        slot.flow.GetInlineObject(cursor.records[static_cast<std::uint32_t>(FlowKind::kInlineObject)]);
    const auto* marker = dynamic_cast<const AnchorMarker*>(object.object.Get());
    if (marker == nullptr) {
      continue;
    }
    AnchorEntry entry;
    entry.position = cursor.Position();
    entry.words[0] = m_anchors->FindHost(marker->GetName());
    entry.words[1] = AnchorList::NameKey(marker->GetName());
    if (record.anchors.Append(entry) == PagedArray::kNoIndex) {
      return false;
    }
  }
  return true;
}

bool PageBuilder::LayOutRegions(PageLayout& page, FlowCursor& cursor, std::uint32_t start) {
  for (std::uint32_t i = 0; i < m_site.Geometry().GetColumnCount() && !page.reachedEnd; ++i) {
    RegionMetrics region;
    region.Init(m_site.Geometry().GetColumnRect(i));
    if (region.rect.width < 1 || region.rect.height < 1) {
      return i != 0;
    }
    m_site.Styles().SelectStyleFont(page.text);
    LineBuilder builder(m_site, page, region);
    if (!builder.LayOutLines(cursor, false)) {
      return false;
    }
    if (page.tableCut) {
      // The next page goes on with the table.
      break;
    }
    // A page that already reaches over an end of a range the book keeps
    // together takes no further column.
    if (!page.reachedEnd && !m_site.RangeFitsOnPage(start, cursor.Position())) {
      break;
    }
  }
  return true;
}

// A page that begins inside a table begins with the items of the table
// parts still open there, read from their tags on the style stack, so that
// its rows are laid out as rows. They stand at their tags' positions and
// may not start a page.
bool PageBuilder::RebuildOpenTable(OpenTagStack& styles, PageFlow& flow) {
  const std::uint32_t table = styles.FindRecord(ToCode(MarkupName::Table), false);
  if (table == OpenTagStack::kNoRecord) {
    return true;
  }
  for (std::uint32_t record = table; record != OpenTagStack::kNoRecord; record = styles.NextRecord(record)) {
    const std::uint32_t code = styles.RecordCode(record);
    if (!IsTablePartClass(code)) {
      continue;
    }
    StoredTagView tag(styles, record);
    if (!m_flowBuilder.AddTablePartItem(tag, flow, code, styles.RecordPosition(record), true)) {
      return false;
    }
  }
  return true;
}

// Styles and breaks alone, up to the document's end, show nothing: a page
// that a table closed by the document's end fills (the tag that closes it
// would open it again on a next page, empty) is the last one. The items
// read stay in the page's flow, which drops them with the rest past the
// page's end.
bool PageBuilder::OnlyEndFollows(PageLayout& page, FlowCursor at) {
  PageFlow& flow = *page.context.flow;
  for (std::uint32_t looked = 0; looked < kEndLookAhead; ++looked) {
    if (at.AtEnd()) {
      const std::uint32_t before = flow.ItemCount();
      if (!m_flowBuilder.FetchItems(page.context) || flow.ItemCount() == before) {
        return false;
      }
      continue;
    }
    const FlowKind kind = at.Kind();
    if (kind == FlowKind::kBreak &&
        static_cast<const BreakRecord*>(flow.RecordAt(kind, at.records[2]))->subtype == BreakSubtype::kEndOfDocument) {
      return true;
    }
    if (kind != FlowKind::kBreak && kind != FlowKind::kBlockStyle && kind != FlowKind::kTextStyle) {
      return false;
    }
    at.Advance();
  }
  return false;
}

// What trails the page's last line belongs to it: block ends, paragraph
// ends, region breaks and spaces. A text style stays for the next page, so
// a page that a heading ends ends where the heading's tag begins.
void PageBuilder::FinishPageEnd(PageLayout& page, FlowCursor& cursor) {
  PageFlow& flow = *page.context.flow;
  for (;;) {
    if (cursor.AtEnd()) {
      const std::uint32_t before = flow.ItemCount();
      if (!m_flowBuilder.FetchItems(page.context) || flow.ItemCount() == before) {
        return;
      }
      continue;
    }
    const FlowKind kind = cursor.Kind();
    if (kind == FlowKind::kBlockStyle) {
      const auto* block = static_cast<const BlockStyle*>(flow.RecordAt(kind, cursor.records[0]));
      if ((block->flags & kBlockStart) != 0) {
        return;
      }
      page.block = *block;
    } else if (kind == FlowKind::kBreak) {
      const auto* record = static_cast<const BreakRecord*>(flow.RecordAt(kind, cursor.records[2]));
      const BreakSubtype subtype = record->subtype;
      if (subtype != BreakSubtype::kRegion && subtype != BreakSubtype::kParagraph &&
          subtype != BreakSubtype::kSpace && subtype != BreakSubtype::kHyphen) {
        return;
      }
    } else {
      return;
    }
    cursor.Advance();
  }
}

bool PageBuilder::MakeNextRecord(const PageSlot& slot, const PageRecord& from, PageRecord& next) {
  next.Reset();
  if (slot.last || !next.readerState.CopyFrom(slot.endState.reader) ||
      !next.elementState.CopyFrom(slot.endState.styles)) {
    return false;
  }
  next.number = from.number != kNoPage ? from.number + 1 : kNoPage;
  next.numberEstimated = from.numberEstimated;
  next.start = slot.end;
  next.reference = from.start;
  next.steps = 1;
  next.textStyle = slot.endState.text;
  next.blockStyle = slot.endState.block;
  return true;
}

}  // namespace nubrio
