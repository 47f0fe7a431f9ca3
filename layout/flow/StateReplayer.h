#pragma once

// Reads the states that stand at a source position (the reader's, the open
// elements', the text and block styles) again from a known page start: the
// reader is placed at the start and read on with the flow builder's style
// steps alone, no flow kept. States passed on the way are kept every so
// often, so that a later replay far from any page start begins nearer.
// The states after the last few tags a layout read are kept too: a page
// whose layout read tags beyond its end takes the states at its end from
// the last of them before the end instead of reading the page again.

#include <array>
#include <cstdint>

#include "core/stream/ByteStream.h"
#include "layout/flow/FlowBuilder.h"
#include "layout/flow/PageRecord.h"
#include "layout/flow/ReplayCheckpoints.h"
#include "layout/markup/ItemSource.h"
#include "layout/style/OpenTagStack.h"
#include "layout/style/StyleRecord.h"

namespace nubrio {

class PageFlow;
struct PageEndState;

// The reader's next item that is something (kNothing is read past).
[[nodiscard]] ItemResult NextResult(ItemSource& source);

class StateReplayer final : public TagStateKeeper {
 public:
  explicit StateReplayer(FlowBuilder& builder) : m_builder(builder) { m_builder.SetTagStateKeeper(this); }
  ~StateReplayer() override { m_builder.SetTagStateKeeper(nullptr); }
  StateReplayer(const StateReplayer&) = delete;
  StateReplayer& operator=(const StateReplayer&) = delete;

  // The reader (not owned); the kept states are dropped.
  void SetSource(ItemSource* source) {
    m_source = source;
    m_checkpoints.Clear();
    m_itemsRead = 0;
  }
  // Items the replays read since the source was set.
  [[nodiscard]] std::uint64_t ItemsRead() const { return m_itemsRead; }
  // Kept states no longer hold once pages are laid out afresh.
  void ForgetKept() { m_checkpoints.Clear(); }
  // Keeps the states a walk read, however many are kept already; false
  // when memory runs out.
  [[nodiscard]] bool KeepState(const PageRecord& states);
  // The kept state nearest at or before position; null when none is.
  [[nodiscard]] const PageRecord* NearestKept(std::uint32_t position) const {
    return m_checkpoints.NearestAtOrBefore(position);
  }

  // The reader at the record's start and the styles open there.
  [[nodiscard]] bool RestoreStart(const PageRecord& record, OpenTagStack& styles);
  // The states where the page read from record ends (at end), into state:
  // when the reader read no tag from there on, both stand as they do now
  // (styles) and only the reader's position goes back; otherwise they are
  // read again from the record's start.
  [[nodiscard]] bool SaveEndState(const PageRecord& record, std::uint32_t end, OpenTagStack& styles,
                                  PageEndState& state);
  // Sets out to the page that starts at target (or just after a tag that
  // straddles it): the states there, read again from the start of from.
  [[nodiscard]] bool ReplayStart(const PageRecord& from, std::uint32_t target, PageRecord& out);
  // The states at start of a reader that carries nothing over from before
  // it (ItemSource::FindFreshStart): those the body begins with (home's),
  // the reader taken up there.
  [[nodiscard]] bool FreshStart(const PageRecord& home, std::uint32_t start, PageRecord& out);
  // Reads from a record's start up to end; with keepCheckpoints, the states
  // passed on the way are kept for later replays.
  [[nodiscard]] bool ReplayStyles(const PageRecord& from, std::uint32_t end, OpenTagStack& styles,
                                  TextStyle& text, BlockStyle& block, bool keepCheckpoints = false);

  void KeepAfterTag(std::uint32_t tagPosition, std::uint32_t reached, const OpenTagStack& styles) override;

 private:
  // The reader's state where it stands, in place of what the stream held.
  [[nodiscard]] bool SaveReaderState(ByteStream& stream);
  void KeepCheckpoint(std::uint32_t position, const OpenTagStack& styles, const TextStyle& text,
                      const BlockStyle& block);
  static void TakeStyleSteps(const PageFlow& flow, TextStyle& text, BlockStyle& block);

  // The states after the last tag read before end since the page's start
  // was restored; null when it is not among those kept.
  [[nodiscard]] const PageRecord* LastAfterTagBefore(std::uint32_t end) const;

  struct AfterTag {
    std::uint32_t tag = 0;
    PageRecord states;
  };
  static constexpr std::size_t kAfterTagsKept = 16;

  FlowBuilder& m_builder;
  ItemSource* m_source = nullptr;
  ReplayCheckpoints m_checkpoints;
  // A ring of the last tags' states, the newest at m_afterTagCount - 1;
  // those kept are always the last ones read.
  std::array<AfterTag, kAfterTagsKept> m_afterTags;
  std::size_t m_afterTagCount = 0;
  std::uint64_t m_itemsRead = 0;
};

}  // namespace nubrio
