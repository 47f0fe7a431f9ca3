#pragma once

// The laid-out content of one page as one ordered list of items, each with
// the source position it came from and a kind 0..9; each item owns one
// record in the array of its kind. The flow builder appends, the line
// builder walks with a FlowCursor and removes what it consumed, the page
// breaker splits a flow between two pages.

#include <cstdint>

#include "core/containers/ObjectPagedArray.h"
#include "core/containers/PagedArray.h"
#include "core/containers/TypedPagedArray.h"
#include "layout/flow/FlowRecords.h"

namespace nubrio {

class PageFlow;

struct FlowItem {
  std::uint32_t position = 0;  // bits 0-30; bit 31 = the item may not start a page
  std::uint32_t kind = 0;
};
inline constexpr std::uint32_t kNoStartFlag = 0x80000000;

// Where a walk over a flow stands: the item index and, per kind, the index
// of the next record of that kind. A plain value, copied freely.
struct FlowCursor {
  const PageFlow* flow = nullptr;
  std::uint32_t item = 0;
  std::uint32_t records[kFlowKindCount] = {};

  void Init(const PageFlow& pageFlow, bool atStart);
  [[nodiscard]] FlowKind Kind() const;
  void Advance();
  [[nodiscard]] bool AtEnd() const;
  // The current item's position; at the end the flow's end position.
  [[nodiscard]] std::uint32_t Position() const;
  // Items of kinds 4, 5, 6, 7 and 9 between two cursors.
  [[nodiscard]] static std::uint32_t CountContentItems(const FlowCursor& from, const FlowCursor& to);
};

class PageFlow {
 public:
  PageFlow();
  ~PageFlow() = default;
  PageFlow(const PageFlow&) = delete;
  PageFlow& operator=(const PageFlow&) = delete;

  void Clear();
  // Empties the flow but keeps its pages, for a flow filled again at once.
  void ClearKeepingRoom();
  // Frees the pages of every array that lie wholly above its count.
  void Compact();

  // Each add appends the item and a copy of its record; false when memory
  // runs out, with the flow as it was.
  [[nodiscard]] bool AddItem(FlowKind kind, const void* record, std::uint32_t position, bool noStart);
  [[nodiscard]] bool AddTextRun(const TextRunRecord& record, std::uint32_t position, bool noStart);
  // A run of text alone, made in its slot: the text is counted once.
  [[nodiscard]] bool AddTextRun(const StringSlice& text, std::uint32_t sourceLength, std::uint32_t position,
                                bool noStart);
  [[nodiscard]] bool AddStyleChange(const TextStyle& record, std::uint32_t position, bool noStart);
  [[nodiscard]] bool AddInlineObject(const InlineObjectRecord& record, std::uint32_t position, bool noStart);
  // The same at a cursor: the item before the cursor's item, the record
  // before the cursor's record of that kind.
  [[nodiscard]] bool InsertItem(FlowKind kind, const FlowCursor& at, const void* record, std::uint32_t position,
                                bool noStart);
  [[nodiscard]] bool InsertTextRun(const FlowCursor& at, const TextRunRecord& record, std::uint32_t position,
                                   bool noStart);
  [[nodiscard]] bool InsertStyleChange(const FlowCursor& at, const TextStyle& record, std::uint32_t position,
                                       bool noStart);
  [[nodiscard]] bool InsertInlineObject(const FlowCursor& at, const InlineObjectRecord& record,
                                        std::uint32_t position, bool noStart);
  void RemoveItem(const FlowCursor& at);
  // Removes the items from `from` up to, not including, `to`.
  void RemoveRange(const FlowCursor& from, const FlowCursor& to);
  [[nodiscard]] bool ReserveBetween(const FlowCursor& from, const FlowCursor& to);

  [[nodiscard]] bool CopyFrom(const PageFlow& other);
  void TakeFrom(PageFlow& other);
  // Items before `at` end in before, the others in after; either may be
  // this flow.
  [[nodiscard]] bool Split(PageFlow& before, PageFlow& after, const FlowCursor& at);

  // The position of the first item that may start a page, else the end
  // position; false when that is 0.
  [[nodiscard]] bool FirstPosition(std::uint32_t& position) const;
  [[nodiscard]] bool FirstAndEndPosition(std::uint32_t& first, std::uint32_t& end) const;

  [[nodiscard]] std::uint32_t ItemCount() const { return m_items.Count(); }
  [[nodiscard]] const FlowItem& ItemAt(std::uint32_t index) const { return m_items.Get(index); }
  [[nodiscard]] std::uint32_t RecordCount(FlowKind kind) const;
  // Record i of a kind 0..6.
  [[nodiscard]] const void* RecordAt(FlowKind kind, std::uint32_t index) const;
  [[nodiscard]] void* MutableRecordAt(FlowKind kind, std::uint32_t index);
  // Record i of kinds 7, 8 and 9, the count raised to i + 1 when needed
  // (room must be reserved).
  [[nodiscard]] TextRunRecord& TextRunAt(std::uint32_t index) { return m_textRuns.At(index); }
  [[nodiscard]] TextStyle& StyleChangeAt(std::uint32_t index) { return m_styleChanges.At(index); }
  [[nodiscard]] InlineObjectRecord& InlineObjectAt(std::uint32_t index) { return m_inlineObjects.At(index); }
  [[nodiscard]] const TextRunRecord& GetTextRun(std::uint32_t index) const { return m_textRuns.Get(index); }
  [[nodiscard]] const TextStyle& GetStyleChange(std::uint32_t index) const { return m_styleChanges.Get(index); }
  [[nodiscard]] const InlineObjectRecord& GetInlineObject(std::uint32_t index) const {
    return m_inlineObjects.Get(index);
  }

  [[nodiscard]] std::uint32_t EndPosition() const { return m_endPosition; }
  void SetEndPosition(std::uint32_t position) { m_endPosition = position; }
  [[nodiscard]] void* PageContext() const { return m_pageContext; }
  void SetPageContext(void* context) { m_pageContext = context; }

 private:
  [[nodiscard]] static FlowItem MakeEntry(FlowKind kind, std::uint32_t position, bool noStart);
  [[nodiscard]] bool AppendEntry(FlowKind kind, std::uint32_t position, bool noStart);
  [[nodiscard]] bool InsertEntry(std::uint32_t index, FlowKind kind, std::uint32_t position, bool noStart);
  // Appends the items of other in [from, to) with their records.
  [[nodiscard]] bool AppendRange(const PageFlow& other, const FlowCursor& from, const FlowCursor& to);
  template <class T>
  [[nodiscard]] bool AddTyped(ObjectPagedArray<T>& records, FlowKind kind, const T& record,
                              std::uint32_t position, bool noStart);
  template <class T>
  [[nodiscard]] bool InsertTyped(ObjectPagedArray<T>& records, FlowKind kind, const FlowCursor& at,
                                 const T& record, std::uint32_t position, bool noStart);

  ObjectPagedArray<TextRunRecord> m_textRuns;
  ObjectPagedArray<TextStyle> m_styleChanges;
  ObjectPagedArray<InlineObjectRecord> m_inlineObjects;
  TypedPagedArray<FlowItem> m_items;
  PagedArray m_kindRecords[kPlainKindCount];
  std::uint32_t m_endPosition = 0;
  void* m_pageContext = nullptr;
};

inline FlowItem PageFlow::MakeEntry(FlowKind kind, std::uint32_t position, bool noStart) {
  return FlowItem{(position & ~kNoStartFlag) | (noStart ? kNoStartFlag : 0), static_cast<std::uint32_t>(kind)};
}

// Every item read takes one entry.
inline bool PageFlow::AppendEntry(FlowKind kind, std::uint32_t position, bool noStart) {
  return m_items.Append(MakeEntry(kind, position, noStart)) != PagedArray::kNoIndex;
}

// A cursor's steps are taken for every item a page reads, so they are
// inline.
inline FlowKind FlowCursor::Kind() const { return static_cast<FlowKind>(flow->ItemAt(item).kind); }

inline void FlowCursor::Advance() {
  ++records[flow->ItemAt(item).kind];
  ++item;
}

inline bool FlowCursor::AtEnd() const { return item >= flow->ItemCount(); }

inline std::uint32_t FlowCursor::Position() const {
  return AtEnd() ? flow->EndPosition() : flow->ItemAt(item).position & ~kNoStartFlag;
}

}  // namespace nubrio
