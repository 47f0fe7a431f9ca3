/*
 * Recovers the reader state, open elements and styles at a source position by restoring a recorded
 * start and reading items on from it. Tags go through the flow builder into a scratch flow, from
 * which just the style changes are taken. Two stores shorten the work: spaced checkpoints for far
 * moves, and a ring of states after recent tags for finding the end of a page. The source is
 * shared with layout, so each restore or replay moves the reader, and the source must be set
 * before any of them.
 */
#include "layout/flow/StateReplayer.h"

#include <algorithm>
#include <memory>

#include "layout/flow/FlowBuilder.h"
#include "layout/flow/PageFlow.h"
#include "layout/flow/PageSlot.h"

namespace nubrio {

ItemResult NextResult(ItemSource& source) {
  ItemResult result = source.Next();
  while (result == ItemResult::kNothing) {
    result = source.Next();
  }
  return result;
}

bool StateReplayer::RestoreStart(const PageRecord& record, OpenTagStack& styles) {
  // The last tag and the ring describe what was read since the latest restore, so both are emptied
  // before anything here can fail. The ring's entries themselves stay intact, which lets
  // SaveEndState pass one of them in as record.
  m_builder.ForgetLastTag();
  m_afterTagCount = 0;
  ByteStream state;
  if (!state.CopyFrom(record.readerState)) {
    return false;
  }
  // The record is const and may be restored again, so a copy of its stream is rewound and read.
  state.SetPosition(0);
  return m_source->RestoreState(state) && styles.CopyFrom(record.elementState);
}

bool StateReplayer::SaveEndState(const PageRecord& record, std::uint32_t end, OpenTagStack& styles,
                                 PageEndState& state) {
  const std::uint32_t lastTag = m_builder.GetLastTagPosition();
  // A last tag at or after end has already changed styles beyond the page. With end 1000, a last
  // tag at 1040 means the states must be recovered, while one at 960 leaves the current styles
  // right.
  if (lastTag != FlowBuilder::kNoTag && lastTag >= end) {
    if (const PageRecord* afterTag = LastAfterTagBefore(end)) {
      // No tag lies between it and the end, so the states there are those
      // at the end: only text is read on to it.
      OpenTagStack kept;
      std::uint32_t reached = 0;
      if (!RestoreStart(*afterTag, kept) || !m_source->GetPosition(reached)) {
        return false;
      }
      if (reached < end) {
        m_source->Seek(end);
      }
      if (!SaveReaderState(state.reader)) {
        return false;
      }
      state.styles.TakeFrom(kept);
      return true;
    }
    OpenTagStack replayed;
    TextStyle text;
    BlockStyle block;
    if (!ReplayStyles(record, end, replayed, text, block) || !SaveReaderState(state.reader)) {
      return false;
    }
    state.styles.TakeFrom(replayed);
    return true;
  }
  m_source->Seek(end);
  if (!SaveReaderState(state.reader)) {
    return false;
  }
  // The caller's stack is handed over here, not copied, so styles should not be relied on after
  // success.
  state.styles.TakeFrom(styles);
  return true;
}

void StateReplayer::KeepAfterTag(std::uint32_t tagPosition, std::uint32_t reached, const OpenTagStack& styles) {
  // The slot is overwritten before the save is known to succeed. A failure therefore empties the
  // whole ring, as a gap would let an older tag pass for the last one before end.
  AfterTag& kept = m_afterTags[m_afterTagCount % kAfterTagsKept];
  kept.tag = tagPosition;
  kept.states.start = reached;
  if (reached == FlowBuilder::kUnknownPosition || !SaveReaderState(kept.states.readerState) ||
      !kept.states.elementState.CopyFrom(styles)) {
    // Those kept before would no longer be the last tags read.
    m_afterTagCount = 0;
    return;
  }
  ++m_afterTagCount;
}

const PageRecord* StateReplayer::LastAfterTagBefore(std::uint32_t end) const {
  const std::size_t kept = std::min(m_afterTagCount, kAfterTagsKept);
  for (std::size_t back = 1; back <= kept; ++back) {
    // Goes from newest to oldest. After 20 tags the newest is in slot 19 % 16 = 3 and the oldest
    // still kept in slot 4.
    const AfterTag& candidate = m_afterTags[(m_afterTagCount - back) % kAfterTagsKept];
    if (candidate.tag < end) {
      // A tag that begins before end but finishes after it gives states beyond end. Older entries
      // would lack that tag's effect, so the search stops with null and SaveEndState replays from
      // the page's start.
      return candidate.states.start <= end ? &candidate.states : nullptr;
    }
  }
  return nullptr;
}

bool StateReplayer::SaveReaderState(ByteStream& stream) {
  // The stream keeps its pages for the states saved again into it (after
  // each tag); only a failed one starts afresh.
  if (!stream.IsOk() || !stream.Resize(0)) {
    stream.Clear();
  }
  stream.SetPosition(0);
  return m_source->SaveState(stream);
}

bool StateReplayer::ReplayStart(const PageRecord& from, std::uint32_t target, PageRecord& out) {
  OpenTagStack styles;
  TextStyle text;
  BlockStyle block;
  std::uint32_t reached = 0;
  if (!ReplayStyles(from, target, styles, text, block, true) || !m_source->GetPosition(reached) ||
      !SaveReaderState(out.readerState)) {
    return false;
  }
  out.elementState.TakeFrom(styles);
  out.textStyle = text;
  out.blockStyle = block;
  // The position reached, not target, is recorded: it lies past target after a straddling tag and
  // before it when the text ends early. StateWalk relies on this to notice that it can get no
  // further.
  out.start = reached;
  out.reference = reached;
  out.steps = 0;
  out.end = kNoPage;
  out.focusedLink = kNoPage;
  return true;
}

bool StateReplayer::FreshStart(const PageRecord& home, std::uint32_t start, PageRecord& out) {
  // The copy comes first because it also fills the reader state, which the restarted reader's
  // state must then replace.
  if (!out.CopyFrom(home) || !m_source->Restart(start, false) || !SaveReaderState(out.readerState)) {
    return false;
  }
  out.number = kNoPage;
  out.start = start;
  out.Unlink();
  out.end = kNoPage;
  return true;
}

// The reader, the style stack and the text and block styles then stand as
// a page laid out over the same items leaves them. A text run that
// straddles the end is entered at the end; a tag that straddles it is taken
// whole.
bool StateReplayer::ReplayStyles(const PageRecord& from, std::uint32_t end, OpenTagStack& styles,
                                 TextStyle& text, BlockStyle& block, bool keepCheckpoints) {
  if (!RestoreStart(from, styles)) {
    return false;
  }
  text = from.textStyle;
  block = from.blockStyle;
  PageFlow scratch;
  LayoutContext context;
  context.styles = &styles;
  context.flow = &scratch;
  // Every way out of the loop below is a break, so that replaying is switched off again on failure
  // too.
  m_builder.SetReplaying(true);
  bool ok = true;
  for (;;) {
    std::uint32_t position = 0;
    (void)m_source->GetPosition(position);
    if (position >= end) {
      break;
    }
    // Taken before the next item is read, while the reader, the stack and both styles all stand at
    // position.
    if (keepCheckpoints && m_checkpoints.Wants(position, from.start)) {
      KeepCheckpoint(position, styles, text, block);
    }
    const ItemResult result = NextResult(*m_source);
    ++m_itemsRead;
    std::uint32_t after = 0;
    (void)m_source->GetPosition(after);
    // With end 1000, a text run from 900 to 1100 is cut by seeking back to 1000. A tag from 990 to
    // 1010 is applied whole, and the next pass stops at 1010.
    if (after > end && (result == ItemResult::kText || result == ItemResult::kBreak)) {
      m_source->Seek(end);
      break;
    }
    // Only tags change the styles.
    if (result != ItemResult::kTag) {
      if (result == ItemResult::kEnd) {
        break;
      }
      continue;
    }
    if (!m_builder.BuildFlowItems(context, position)) {
      ok = false;
      break;
    }
    TakeStyleSteps(scratch, text, block);
    // Emptied after each tag, so that the next scan sees that tag's steps alone.
    scratch.Clear();
  }
  m_builder.SetReplaying(false);
  return ok;
}

void StateReplayer::KeepCheckpoint(std::uint32_t position, const OpenTagStack& styles, const TextStyle& text,
                                   const BlockStyle& block) {
  auto kept = std::make_unique<PageRecord>();
  if (!SaveReaderState(kept->readerState) || !kept->elementState.CopyFrom(styles)) {
    // A checkpoint merely saves later reading, so failing to keep one does not fail the replay.
    return;
  }
  kept->start = position;
  kept->reference = position;
  kept->textStyle = text;
  kept->blockStyle = block;
  m_checkpoints.Keep(std::move(kept));
}

bool StateReplayer::KeepState(const PageRecord& states) {
  auto kept = std::make_unique<PageRecord>();
  if (!kept->CopyFrom(states)) {
    return false;
  }
  m_checkpoints.Keep(std::move(kept));
  return true;
}

void StateReplayer::TakeStyleSteps(const PageFlow& flow, TextStyle& text, BlockStyle& block) {
  FlowCursor at;
  at.Init(flow, true);
  // Steps are taken in flow order, so the last of each kind wins; a style with no step keeps its
  // value.
  for (; !at.AtEnd(); at.Advance()) {
    if (at.Kind() == FlowKind::kTextStyle) {
      text = flow.GetStyleChange(at.records[8]);
    } else if (at.Kind() == FlowKind::kBlockStyle) {
      block = *static_cast<const BlockStyle*>(flow.RecordAt(FlowKind::kBlockStyle, at.records[0]));
    }
  }
}

}  // namespace nubrio
