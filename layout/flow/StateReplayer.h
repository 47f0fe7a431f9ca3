#pragma once

// Reads the states that stand at a source position (the reader's, the open
// elements', the text and block styles) again from a known page start: the
// reader is placed at the start and read on with the flow builder's style
// steps alone, no flow kept. States passed on the way are kept every so
// often, so that a later replay far from any page start begins nearer.

#include <cstdint>

#include "core/stream/ByteStream.h"
#include "layout/flow/PageRecord.h"
#include "layout/flow/ReplayCheckpoints.h"
#include "layout/markup/ItemSource.h"
#include "layout/style/OpenTagStack.h"
#include "layout/style/StyleRecord.h"

namespace nubrio {

class FlowBuilder;
class PageFlow;
struct PageEndState;

// The reader's next item that is something (kNothing is read past).
[[nodiscard]] ItemResult NextResult(ItemSource& source);

class StateReplayer {
 public:
  explicit StateReplayer(FlowBuilder& builder) : m_builder(builder) {}
  StateReplayer(const StateReplayer&) = delete;
  StateReplayer& operator=(const StateReplayer&) = delete;

  // The reader (not owned); the kept states are dropped.
  void SetSource(ItemSource* source) {
    m_source = source;
    m_checkpoints.Clear();
  }
  // Kept states no longer hold once pages are laid out afresh.
  void ForgetKept() { m_checkpoints.Clear(); }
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
  // Reads from a record's start up to end; with keepCheckpoints, the states
  // passed on the way are kept for later replays.
  [[nodiscard]] bool ReplayStyles(const PageRecord& from, std::uint32_t end, OpenTagStack& styles,
                                  TextStyle& text, BlockStyle& block, bool keepCheckpoints = false);

 private:
  // The reader's state where it stands, in place of what the stream held.
  [[nodiscard]] bool SaveReaderState(ByteStream& stream);
  void KeepCheckpoint(std::uint32_t position, const OpenTagStack& styles, const TextStyle& text,
                      const BlockStyle& block);
  static void TakeStyleSteps(const PageFlow& flow, TextStyle& text, BlockStyle& block);

  FlowBuilder& m_builder;
  ItemSource* m_source = nullptr;
  ReplayCheckpoints m_checkpoints;
};

}  // namespace nubrio
