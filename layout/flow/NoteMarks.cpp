#include "layout/flow/NoteMarks.h"

#include "book/sidefile/AnnotationFile.h"
#include "layout/flow/LineItemWalker.h"
#include "layout/flow/PageSlot.h"

namespace nubrio {
namespace {

// Follows the notes along one line's runs; a mark that gives way to the
// next is kept with the run it is drawn before.
class MarkWalk {
 public:
  MarkWalk(PageSlot& slot, AnnotationTracker& tracker) : m_slot(slot), m_tracker(tracker) {}

  [[nodiscard]] bool WalkLine(LineItemWalker& walker) {
    const LineRecord& line = walker.Line();
    // A line that draws no text draws no marks, and the notes are not
    // followed along it.
    const bool drawsText = (line.flags & kLineNoText) == 0;
    const std::int32_t top = line.y + line.spaceAbove;
    const std::int32_t height = line.height - line.spaceAbove - line.spaceBelow;
    LineItem item;
    while (walker.Next(item)) {
      if (item.kind != FlowKind::kTextRun || !drawsText) {
        continue;
      }
      (void)m_tracker.Update(item.at.Position(), false);
      if (m_tracker.HasNote() && !Mark(Rect{item.x, top, item.width, height}, item.at.records[7])) {
        return false;
      }
    }
    return true;
  }

  // The mark still open is drawn last, after the page's objects.
  [[nodiscard]] bool Finish() {
    if (m_open.key == MarkSpan::kNoAnnotation) {
      return true;
    }
    m_slot.tipIndex = m_open.key;
    m_slot.markerRect = m_open.rect;
    return m_slot.marks.Append(PlacedMark{m_open, PlacedMark::kAtEnd}) != PagedArray::kNoIndex;
  }

 private:
  [[nodiscard]] bool Mark(const Rect& rect, std::uint32_t run) {
    MarkSpan span{rect, m_tracker.NoteKey(), m_tracker.NoteStyle()};
    if (MarkSpan::MergeOrSwap(m_open, span) || span.key == MarkSpan::kNoAnnotation) {
      return true;
    }
    return m_slot.marks.Append(PlacedMark{span, run}) != PagedArray::kNoIndex;
  }

  PageSlot& m_slot;
  AnnotationTracker& m_tracker;
  MarkSpan m_open;
};

}  // namespace

bool FindNoteMarks(PageSlot& slot, AnnotationFile* file, const std::uint32_t (&markWords)[3],
                   std::uint8_t defaultAlignment) {
  slot.marks.SetCount(0);
  slot.tipIndex = kNoPage;
  slot.markerRect = Rect{};
  BookmarkKey key;
  if (file == nullptr || file->FindBookmark(slot.start, slot.end, key) == AnnotationFile::kNotFound) {
    return true;
  }
  AnnotationTracker tracker;
  tracker.Init(file, markWords[0], markWords[1], markWords[2]);
  (void)tracker.Update(slot.start, false);
  MarkWalk walk(slot, tracker);
  FlowCursor at;
  at.Init(slot.flow, true);
  while (!at.AtEnd()) {
    if (at.Kind() != FlowKind::kLine) {
      at.Advance();
      continue;
    }
    LineItemWalker walker(slot.flow, at, defaultAlignment);
    if (!walk.WalkLine(walker)) {
      slot.marks.SetCount(0);
      return false;
    }
    at = walker.Cursor();
  }
  if (!walk.Finish()) {
    slot.marks.SetCount(0);
    slot.tipIndex = kNoPage;
    return false;
  }
  return true;
}

}  // namespace nubrio
