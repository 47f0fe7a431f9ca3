// A laid-out page's links as click areas: the page's lines are walked as
// the painter places their items, and every stretch of linked text or
// objects becomes one rectangle per line, gathered into one area per link.
#include "layout/flow/LinkAreaBuilder.h"

#include <memory>
#include <new>

#include "book/sidefile/AnnotationFile.h"
#include "gui/image/Picture.h"
#include "gui/view/Theme.h"
#include "layout/flow/FormHook.h"
#include "layout/flow/LineItemWalker.h"
#include "layout/flow/NoteMarks.h"
#include "layout/flow/PageSlot.h"
#include "script/names/ScriptStringLiteral.h"

namespace nubrio {
namespace {

// One link's rectangles while the walk is in it.
class OpenLink {
 public:
  [[nodiscard]] bool IsOpen() const { return static_cast<bool>(m_target); }
  void Open(const RefPtr<LinkTarget>& target) {
    m_target = target;
    m_rects.reset(new (std::nothrow) RectList(4));
    m_spanEnd = m_spanStart = 0;
    m_hasSpan = false;
  }
  void Extend(std::int32_t from, std::int32_t to) {
    if (!m_hasSpan) {
      m_spanStart = from;
      m_spanEnd = to;
      m_hasSpan = true;
      return;
    }
    m_spanStart = std::min(m_spanStart, from);
    m_spanEnd = std::max(m_spanEnd, to);
  }
  // The span on the line so far becomes a rectangle, cut to the window of
  // a clipped table it lies in.
  [[nodiscard]] bool CloseLine(std::int32_t top, std::int32_t height, const Rect* window = nullptr) {
    if (!m_hasSpan || m_spanEnd <= m_spanStart) {
      m_hasSpan = false;
      return true;
    }
    m_hasSpan = false;
    Rect rect{m_spanStart, top, m_spanEnd - m_spanStart, height};
    if (window != nullptr && !rect.Intersect(*window, rect)) {
      return true;
    }
    return m_rects && m_rects->Append(rect) != PagedArray::kNoIndex;
  }
  // The area, unless it holds no rectangle.
  [[nodiscard]] bool Finish(ObjectPagedArray<ClickArea>& areas) {
    RefPtr<LinkTarget> target = std::move(m_target);
    if (!m_rects) {
      return false;
    }
    if (m_rects->Count() == 0) {
      m_rects.reset();
      return true;
    }
    const std::uint32_t index = areas.Count();
    if (!areas.Reserve(std::uint64_t{index} + 1)) {
      return false;
    }
    ClickArea& area = areas.At(index);
    area.Reset();
    area.SetRectList(std::move(m_rects));
    area.target = target;
    area.object.Reset();
    return true;
  }
  [[nodiscard]] const LinkTarget* Target() const { return m_target.Get(); }

 private:
  RefPtr<LinkTarget> m_target;
  std::unique_ptr<RectList> m_rects;
  std::int32_t m_spanStart = 0;
  std::int32_t m_spanEnd = 0;
  bool m_hasSpan = false;
};

// An area that stands for a form control: presses go to the control's
// view, and the control shows while its page does.
class ControlArea final : public ClickAreaObject {
 public:
  explicit ControlArea(InlineDrawable* control) : m_control(control) {}
  [[nodiscard]] bool CanAct() override { return false; }
  [[nodiscard]] bool Act() override { return false; }
  void ShowOnPage(bool shown) override { m_control->ShowOnPage(shown); }
  [[nodiscard]] InlineDrawable* GetElement() override { return m_control.Get(); }

 private:
  RefPtr<InlineDrawable> m_control;
};

bool AddControlArea(ObjectPagedArray<ClickArea>& areas, InlineDrawable* control, const Rect& rect) {
  RefPtr<ClickAreaObject> object;
  object.Adopt(new (std::nothrow) ControlArea(control));
  const std::uint32_t index = areas.Count();
  if (!object || !areas.Reserve(std::uint64_t{index} + 1)) {
    return false;
  }
  ClickArea& area = areas.At(index);
  area.Reset();
  area.SetRect(rect);
  area.target.Reset();
  area.object = std::move(object);
  return true;
}

// The theme metric a note's tap area grows by on every side.
constexpr std::uint32_t kTipGrowthMetric = 11;

bool IsLink(const LinkTarget* target) { return target != nullptr && target->kind != LinkKind::kNone; }

// A picture learns the size it is shown at and whether it leads somewhere;
// shown smaller and leading nowhere, it gets an area of its own that
// offers the whole picture.
bool OfferReducedPicture(ObjectPagedArray<ClickArea>& areas, InlineDrawable* object, const Rect& rect,
                         LinkTarget* link) {
  auto* picture = dynamic_cast<Picture*>(object);
  if (picture == nullptr || !picture->SetDisplaySize(Size{rect.width, rect.height}, link)) {
    return true;
  }
  StringSlice url;
  if (!picture->GetUrlText(url)) {
    return true;
  }
  RefPtr<LinkTarget> target;
  target.Adopt(new (std::nothrow) LinkTarget(LinkKind::kUrl, url, 0));
  const std::uint32_t index = areas.Count();
  if (!target || !areas.Reserve(std::uint64_t{index} + 1)) {
    return false;
  }
  target->fullPicture = true;
  ClickArea& area = areas.At(index);
  area.Reset();
  area.SetRect(rect);
  area.target = target;
  area.object.Reset();
  return true;
}

// A note's mark shows its text when tapped: an area over the mark (grown a
// little, so that a finger finds it) running the script that shows a tip.
bool AddTipLink(PageSlot& slot, const LinkAreaSources& sources) {
  if (slot.tipIndex == kNoPage || sources.annotations == nullptr) {
    return true;
  }
  std::u16string note;
  if (sources.annotations->GetBookmarkDataAt28(slot.tipIndex, note) != StoreStatus::kDone || note.empty()) {
    return true;
  }
  StringSlice escaped;
  if (!ScriptEscapeStringLiteral(StringSlice(note), escaped)) {
    return false;
  }
  std::u16string script = u"display_tip(\"";
  script += escaped.View();
  script += u"\",1)";
  Rect rect = slot.markerRect;
  const std::int32_t grow = sources.theme != nullptr ? sources.theme->GetMetric(kTipGrowthMetric) : 0;
  rect.GrowBy(grow, grow);
  auto rects = std::unique_ptr<RectList>(new (std::nothrow) RectList(2));
  RefPtr<LinkTarget> target;
  target.Adopt(new (std::nothrow) LinkTarget(LinkKind::kScript, StringSlice(script), slot.tipIndex));
  const std::uint32_t index = slot.areas.Count();
  if (!rects || !target || rects->Append(rect) == PagedArray::kNoIndex ||
      !slot.areas.Reserve(std::uint64_t{index} + 1)) {
    return false;
  }
  ClickArea& area = slot.areas.At(index);
  area.Reset();
  area.SetRectList(std::move(rects));
  area.target = target;
  area.object.Reset();
  return true;
}

}  // namespace

bool AppendLinkAreas(PageSlot& slot, const LinkAreaSources& sources) {
  // A note's tip area stands over its mark.
  if (!FindNoteMarks(slot, sources.annotations, sources.markWords, sources.defaultAlignment)) {
    return false;
  }
  const PageFlow& flow = slot.flow;
  OpenLink link;
  RefPtr<LinkTarget> current = slot.baseText.link;
  if (IsLink(current.Get())) {
    link.Open(current);
  }
  bool ok = true;
  FlowCursor at;
  at.Init(flow, true);
  // The window of the clipped table the walk is in, and how deep in tables
  // it is.
  Rect window;
  std::uint32_t depth = 0;
  std::uint32_t windowDepth = 0;
  while (ok && !at.AtEnd()) {
    if (at.Kind() != FlowKind::kLine) {
      if (at.Kind() == FlowKind::kTextStyle) {
        current = flow.GetStyleChange(at.records[8]).link;
      } else if (at.Kind() == FlowKind::kTable) {
        const auto* table = static_cast<const TableRecord*>(flow.RecordAt(FlowKind::kTable, at.records[4]));
        ++depth;
        if (windowDepth == 0 && !table->window.IsEmpty()) {
          window = table->window;
          windowDepth = depth;
        }
      } else if (at.Kind() == FlowKind::kBreak && depth > 0 &&
                 static_cast<const BreakRecord*>(flow.RecordAt(FlowKind::kBreak, at.records[2]))->subtype ==
                     BreakSubtype::kRegionEnd) {
        if (depth-- == windowDepth) {
          windowDepth = 0;
        }
      }
      at.Advance();
      continue;
    }
    const Rect* clip = windowDepth != 0 ? &window : nullptr;
    LineItemWalker walker(flow, at, static_cast<std::uint8_t>(Alignment::kLeft));
    const LineRecord& line = walker.Line();
    const std::int32_t top = line.y + line.spaceAbove;
    const std::int32_t height = line.height - line.spaceAbove - line.spaceBelow;
    LineItem item;
    while (ok && walker.Next(item)) {
      if (item.kind == FlowKind::kTextStyle) {
        current = flow.GetStyleChange(item.at.records[8]).link;
        if (link.IsOpen() && link.Target() != current.Get()) {
          ok = link.CloseLine(top, height, clip) && link.Finish(slot.areas);
        }
        if (ok && !link.IsOpen() && IsLink(current.Get())) {
          link.Open(current);
        }
        continue;
      }
      if (item.kind == FlowKind::kInlineObject) {
        const InlineObjectRecord& object = slot.flow.InlineObjectAt(item.at.records[9]);
        if (object.object && object.object->IsInteractive()) {
          // The control stands where its area does, painted or not.
          const Rect rect = PlaceObjectInLine(object, item.x, line);
          object.object->PlaceAt(rect);
          if (!AddControlArea(slot.areas, object.object.Get(), rect)) {
            ok = false;
            break;
          }
        } else if (object.object && !OfferReducedPicture(slot.areas, object.object.Get(),
                                                         PlaceObjectInLine(object, item.x, line),
                                                         IsLink(current.Get()) ? current.Get() : nullptr)) {
          ok = false;
          break;
        }
      }
      const bool extends = item.kind == FlowKind::kTextRun || item.kind == FlowKind::kInlineObject ||
                           (item.kind == FlowKind::kBreak && item.width > 0 && link.IsOpen());
      if (link.IsOpen() && extends && item.width > 0) {
        link.Extend(item.x, item.x + item.width);
      }
    }
    if (ok && link.IsOpen()) {
      ok = link.CloseLine(top, height, clip);
    }
    at = walker.Cursor();
  }
  if (ok && link.IsOpen()) {
    ok = link.Finish(slot.areas);
  }
  if (!ok || !AddTipLink(slot, sources)) {
    return false;
  }
  if (sources.forms != nullptr) {
    sources.forms->OrderAreas(slot.areas);
  }
  return true;
}

}  // namespace nubrio
