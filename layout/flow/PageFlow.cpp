/*
 * Keeps an item list and one record array per kind in step: the n-th item of a kind owns the n-th
 * record of that kind, so no item stores an index. A FlowCursor finds records by counting the
 * items it passes, which is why adding or removing an item always goes with the same change in its
 * kind's array. When the record cannot be stored, the entry just made is taken out again.
 * Splitting copies or hands over ranges between flows and ends the earlier part where the later
 * one may first start.
 */
#include "layout/flow/PageFlow.h"

#include "gui/image/InlineDrawable.h"

namespace nubrio {
namespace {

struct KindGeometry {
  std::uint32_t size;
  std::uint8_t pageShift;
};

// Entries stand in the order of the kind values, since the constructor picks an entry by kind
// number.
constexpr KindGeometry kKindGeometry[kPlainKindCount] = {
    {sizeof(BlockStyle), 3},   {sizeof(OwnerValueRecord), 4}, {sizeof(BreakRecord), 4}, {sizeof(LineRecord), 3},
    {sizeof(TableRecord), 1},  {sizeof(RowRecord), 3},        {sizeof(CellRecord), 4},
};

constexpr std::uint32_t Index(FlowKind kind) { return static_cast<std::uint32_t>(kind); }
// True for the kinds whose records lie in m_kindRecords; it also keeps a kind from indexing past
// that array.
bool IsPlain(FlowKind kind) { return Index(kind) < kPlainKindCount; }

}  // namespace

// At the end each record index equals its array's count, just as if the cursor had advanced over
// every item. Subtracting a start cursor from an end cursor thus gives the records of each kind in
// between.
void FlowCursor::Init(const PageFlow& pageFlow, bool atStart) {
  flow = &pageFlow;
  item = atStart ? 0 : pageFlow.ItemCount();
  for (std::uint32_t kind = 0; kind < kFlowKindCount; ++kind) {
    records[kind] = atStart ? 0 : pageFlow.RecordCount(static_cast<FlowKind>(kind));
  }
}

// Needs no walk over the items: if the text run index goes from 4 to 7 and the table index from 1
// to 2, the answer is 4. The cursor from must not lie behind to, or the unsigned differences wrap.
std::uint32_t FlowCursor::CountContentItems(const FlowCursor& from, const FlowCursor& to) {
  std::uint32_t count = 0;
  for (FlowKind kind : {FlowKind::kTable, FlowKind::kRow, FlowKind::kCell, FlowKind::kTextRun,
                        FlowKind::kInlineObject}) {
    count += to.records[Index(kind)] - from.records[Index(kind)];
  }
  return count;
}

PageFlow::PageFlow() : m_textRuns(4), m_styleChanges(4), m_inlineObjects(4), m_items(5) {
  for (std::uint32_t kind = 0; kind < kPlainKindCount; ++kind) {
    m_kindRecords[kind].Configure(kKindGeometry[kind].size, kKindGeometry[kind].pageShift);
  }
}

void PageFlow::Clear() {
  m_endPosition = 0;
  m_pageContext = nullptr;
  m_textRuns.Clear();
  m_styleChanges.Clear();
  m_inlineObjects.Clear();
  m_items.Clear();
  for (PagedArray& records : m_kindRecords) {
    records.Clear();
  }
}

void PageFlow::ClearKeepingRoom() {
  m_endPosition = 0;
  m_pageContext = nullptr;
  m_textRuns.SetCount(0);
  m_styleChanges.SetCount(0);
  m_inlineObjects.SetCount(0);
  m_items.SetCount(0);
  for (PagedArray& records : m_kindRecords) {
    records.SetCount(0);
  }
}

void PageFlow::Compact() {
  m_textRuns.FreeUnusedPages();
  m_styleChanges.FreeUnusedPages();
  m_inlineObjects.FreeUnusedPages();
  m_items.TrimPages();
  for (PagedArray& records : m_kindRecords) {
    records.TrimPages();
  }
}

// The three kinds with object arrays are picked out first because m_kindRecords has no element for
// them.
std::uint32_t PageFlow::RecordCount(FlowKind kind) const {
  switch (kind) {
    case FlowKind::kTextRun:
      return m_textRuns.Count();
    case FlowKind::kTextStyle:
      return m_styleChanges.Count();
    case FlowKind::kInlineObject:
      return m_inlineObjects.Count();
    default:
      return m_kindRecords[Index(kind)].Count();
  }
}

// The kind must be a plain one, as it indexes m_kindRecords directly.
const void* PageFlow::RecordAt(FlowKind kind, std::uint32_t index) const {
  return m_kindRecords[Index(kind)].Get(index);
}

void* PageFlow::MutableRecordAt(FlowKind kind, std::uint32_t index) { return m_kindRecords[Index(kind)].Get(index); }

bool PageFlow::InsertEntry(std::uint32_t index, FlowKind kind, std::uint32_t position, bool noStart) {
  const FlowItem entry = MakeEntry(kind, position, noStart);
  return m_items.InsertRange(index, &entry, 1);
}

bool PageFlow::AddItem(FlowKind kind, const void* record, std::uint32_t position, bool noStart) {
  // The kind is tested before the entry is appended, so a kind kept in an object array is refused
  // with nothing to undo.
  if (!IsPlain(kind) || !AppendEntry(kind, position, noStart)) {
    return false;
  }
  // An entry without its record would shift the record index of every later item of this kind, so
  // the entry goes again on failure.
  if (m_kindRecords[Index(kind)].Append(record) == PagedArray::kNoIndex) {
    m_items.SetCount(m_items.Count() - 1);
    return false;
  }
  return true;
}

// Does for the object arrays what AddItem does for the plain ones. The caller must pass the array
// that belongs to kind; nothing here checks that they match.
template <class T>
bool PageFlow::AddTyped(ObjectPagedArray<T>& records, FlowKind kind, const T& record, std::uint32_t position,
                        bool noStart) {
  if (!AppendEntry(kind, position, noStart)) {
    return false;
  }
  if (records.Append(record) == PagedArray::kNoIndex) {
    m_items.SetCount(m_items.Count() - 1);
    return false;
  }
  return true;
}

bool PageFlow::AddTextRun(const TextRunRecord& record, std::uint32_t position, bool noStart) {
  return AddTyped(m_textRuns, FlowKind::kTextRun, record, position, noStart);
}

bool PageFlow::AddTextRun(const StringSlice& text, std::uint32_t sourceLength, std::uint32_t position,
                          bool noStart) {
  if (!AppendEntry(FlowKind::kTextRun, position, noStart)) {
    return false;
  }
  const std::uint32_t index = m_textRuns.Count();
  // Reserving leaves the count alone, and only At below raises it, so a failure here has just the
  // entry to take back. The sum is made in 64 bits so that it cannot wrap.
  if (!m_textRuns.Reserve(std::uint64_t{index} + 1)) {
    m_items.SetCount(m_items.Count() - 1);
    return false;
  }
  // The slot above the count holds an empty record.
  TextRunRecord& run = m_textRuns.At(index);
  // Only these two fields are set; the others keep the values of the empty record.
  run.text = text;
  run.sourceLength = sourceLength;
  return true;
}

bool PageFlow::AddStyleChange(const TextStyle& record, std::uint32_t position, bool noStart) {
  return AddTyped(m_styleChanges, FlowKind::kTextStyle, record, position, noStart);
}

bool PageFlow::AddInlineObject(const InlineObjectRecord& record, std::uint32_t position, bool noStart) {
  return AddTyped(m_inlineObjects, FlowKind::kInlineObject, record, position, noStart);
}

// The cursor supplies both places: with at.item 5 and a record index of 2 for this kind, the new
// item becomes item 5 and its record number 2, and the old record 2 moves up to 3. The cursor must
// therefore match the flow as it is now, and cursors held further on are out of date afterwards.
bool PageFlow::InsertItem(FlowKind kind, const FlowCursor& at, const void* record, std::uint32_t position,
                          bool noStart) {
  if (!IsPlain(kind) || !InsertEntry(at.item, kind, position, noStart)) {
    return false;
  }
  if (!m_kindRecords[Index(kind)].InsertRange(at.records[Index(kind)], record, 1)) {
    m_items.RemoveRange(at.item, 1);
    return false;
  }
  return true;
}

template <class T>
bool PageFlow::InsertTyped(ObjectPagedArray<T>& records, FlowKind kind, const FlowCursor& at, const T& record,
                           std::uint32_t position, bool noStart) {
  if (!InsertEntry(at.item, kind, position, noStart)) {
    return false;
  }
  if (!records.InsertAt(at.records[Index(kind)], record)) {
    m_items.RemoveRange(at.item, 1);
    return false;
  }
  return true;
}

bool PageFlow::InsertTextRun(const FlowCursor& at, const TextRunRecord& record, std::uint32_t position,
                             bool noStart) {
  return InsertTyped(m_textRuns, FlowKind::kTextRun, at, record, position, noStart);
}

bool PageFlow::InsertStyleChange(const FlowCursor& at, const TextStyle& record, std::uint32_t position,
                                 bool noStart) {
  return InsertTyped(m_styleChanges, FlowKind::kTextStyle, at, record, position, noStart);
}

bool PageFlow::InsertInlineObject(const FlowCursor& at, const InlineObjectRecord& record, std::uint32_t position,
                                  bool noStart) {
  return InsertTyped(m_inlineObjects, FlowKind::kInlineObject, at, record, position, noStart);
}

void PageFlow::RemoveItem(const FlowCursor& at) {
  if (at.AtEnd()) {
    return;
  }
  // Advancing reads the current item's kind, so the end had to be ruled out first. The two cursors
  // now differ by one item and one record of its kind, which is exactly what is removed.
  FlowCursor next = at;
  next.Advance();
  RemoveRange(at, next);
}

void PageFlow::RemoveRange(const FlowCursor& from, const FlowCursor& to) {
  // An empty range has nothing to remove, and a reversed one would make the unsigned counts below
  // wrap.
  if (to.item <= from.item) {
    return;
  }
  m_items.RemoveRange(from.item, to.item - from.item);
  // The record counts come from the cursors and not from the items, so it does no harm that the
  // items are already gone. Text run indexes 1 and 3, for example, remove runs 1 and 2.
  const auto removed = [&](FlowKind kind) { return to.records[Index(kind)] - from.records[Index(kind)]; };
  m_textRuns.RemoveRange(from.records[Index(FlowKind::kTextRun)], removed(FlowKind::kTextRun));
  m_styleChanges.RemoveRange(from.records[Index(FlowKind::kTextStyle)], removed(FlowKind::kTextStyle));
  m_inlineObjects.RemoveRange(from.records[Index(FlowKind::kInlineObject)], removed(FlowKind::kInlineObject));
  for (std::uint32_t kind = 0; kind < kPlainKindCount; ++kind) {
    const std::uint32_t count = to.records[kind] - from.records[kind];
    if (count != 0) {
      m_kindRecords[kind].RemoveRange(from.records[kind], count);
    }
  }
}

// Makes room for a range on top of what the flow already holds: with 10 items here and cursors at
// items 4 and 7, room for 13. Only the differences between the cursors matter, so they may belong
// to another flow. A failure can come after some arrays have been given their room.
bool PageFlow::ReserveBetween(const FlowCursor& from, const FlowCursor& to) {
  const auto more = [&](FlowKind kind) {
    return std::uint64_t{RecordCount(kind)} + to.records[Index(kind)] - from.records[Index(kind)];
  };
  if (!m_items.Reserve(std::uint64_t{m_items.Count()} + to.item - from.item) ||
      !m_textRuns.Reserve(more(FlowKind::kTextRun)) || !m_styleChanges.Reserve(more(FlowKind::kTextStyle)) ||
      !m_inlineObjects.Reserve(more(FlowKind::kInlineObject))) {
    return false;
  }
  for (std::uint32_t kind = 0; kind < kPlainKindCount; ++kind) {
    if (!m_kindRecords[kind].Reserve(more(static_cast<FlowKind>(kind)))) {
      return false;
    }
  }
  return true;
}

bool PageFlow::AppendRange(const PageFlow& other, const FlowCursor& from, const FlowCursor& to) {
  if (!ReserveBetween(from, to)) {
    return false;
  }
  // The room was reserved above for items and records alike, which is why the results of the
  // appends are ignored.
  for (std::uint32_t i = from.item; i < to.item; ++i) {
    (void)m_items.Append(other.m_items.Get(i));
  }
  const auto copy = [&](auto& mine, const auto& theirs, FlowKind kind) {
    for (std::uint32_t i = from.records[Index(kind)]; i < to.records[Index(kind)]; ++i) {
      (void)mine.Append(theirs.Get(i));
    }
  };
  copy(m_textRuns, other.m_textRuns, FlowKind::kTextRun);
  copy(m_styleChanges, other.m_styleChanges, FlowKind::kTextStyle);
  copy(m_inlineObjects, other.m_inlineObjects, FlowKind::kInlineObject);
  for (std::uint32_t kind = 0; kind < kPlainKindCount; ++kind) {
    for (std::uint32_t i = from.records[kind]; i < to.records[kind]; ++i) {
      (void)m_kindRecords[kind].Append(other.m_kindRecords[kind].Get(i));
    }
  }
  return true;
}

// False can come after some arrays were copied, so the content of this flow counts only when the
// result is true.
bool PageFlow::CopyFrom(const PageFlow& other) {
  if (&other == this) {
    return true;
  }
  m_endPosition = other.m_endPosition;
  m_pageContext = other.m_pageContext;
  for (std::uint32_t kind = 0; kind < kPlainKindCount; ++kind) {
    if (!m_kindRecords[kind].CopyFrom(other.m_kindRecords[kind])) {
      return false;
    }
  }
  return m_items.CopyFrom(other.m_items) && m_textRuns.CopyFrom(other.m_textRuns) &&
         m_styleChanges.CopyFrom(other.m_styleChanges) && m_inlineObjects.CopyFrom(other.m_inlineObjects);
}

void PageFlow::TakeFrom(PageFlow& other) {
  // Without this test the Clear at the end would empty a flow that takes from itself.
  if (&other == this) {
    return;
  }
  m_textRuns.TakeFrom(other.m_textRuns);
  m_styleChanges.TakeFrom(other.m_styleChanges);
  m_inlineObjects.TakeFrom(other.m_inlineObjects);
  m_items.TakeFrom(other.m_items);
  for (std::uint32_t kind = 0; kind < kPlainKindCount; ++kind) {
    m_kindRecords[kind].TakeFrom(other.m_kindRecords[kind]);
  }
  m_endPosition = other.m_endPosition;
  m_pageContext = other.m_pageContext;
  other.Clear();
}

bool PageFlow::Split(PageFlow& before, PageFlow& after, const FlowCursor& at) {
  if (ItemCount() == 0) {
    before.Clear();
    after.Clear();
    return true;
  }
  // Nothing lies before the cut, so the whole flow goes to after. Its first position is read
  // beforehand, because this flow may be emptied by the handover.
  if (at.item == 0) {
    std::uint32_t first = 0;
    (void)FirstPosition(first);
    after.TakeFrom(*this);
    if (&before != &after) {
      before.Clear();
    }
    before.m_endPosition = first;
    return true;
  }
  if (at.AtEnd()) {
    const std::uint32_t end = m_endPosition;
    before.TakeFrom(*this);
    before.m_endPosition = end;
    return true;
  }
  FlowCursor start;
  start.Init(*this, true);
  FlowCursor end;
  end.Init(*this, false);
  // Items are copied out before any are removed, so running out of memory leaves this flow whole.
  // A part that is to stay in this flow is not copied; the other part is cut away from around it.
  if (&before != this) {
    before.Clear();
    if (!before.AppendRange(*this, start, at)) {
      return false;
    }
  }
  if (&after == this) {
    RemoveRange(start, at);
  } else {
    after.Clear();
    if (!after.AppendRange(*this, at, end)) {
      return false;
    }
    // Has to be set before FirstPosition is asked below, which falls back on it when no item in
    // after may start a page.
    after.m_endPosition = m_endPosition;
    RemoveRange(at, end);
  }
  Compact();
  // The earlier part ends at the first item of after that may start a page, not simply at the cut.
  // If after begins with a no-start item at 120 and then a normal one at 130, before ends at 130.
  std::uint32_t first = 0;
  (void)after.FirstPosition(first);
  before.m_endPosition = first;
  return true;
}

// A word with the flag clear is the position itself and needs no masking. An item that may start a
// page at position 0 still gives true; only the fallback to the end position treats 0 as having
// none.
bool PageFlow::FirstPosition(std::uint32_t& position) const {
  for (std::uint32_t i = 0; i < m_items.Count(); ++i) {
    const std::uint32_t word = m_items.Get(i).position;
    if ((word & kNoStartFlag) == 0) {
      position = word;
      return true;
    }
  }
  position = m_endPosition;
  return position != 0;
}

bool PageFlow::FirstAndEndPosition(std::uint32_t& first, std::uint32_t& end) const {
  end = m_endPosition;
  return FirstPosition(first);
}

}  // namespace nubrio
