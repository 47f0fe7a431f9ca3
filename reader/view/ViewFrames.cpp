/*
 * Replaces a reader view's own part in the window with a tree of frames when the shown page
 * declares a frame set, and puts the part back when it does not. Update drives this: it reads the
 * declaration, Show builds the element groups and opens each frame's source, and ApplyPending then
 * restores saved places and focus. Frames are kept in depth-first order, and saved places are
 * matched to them by that order alone. Hide moves frames to a spare list from which TakeFrame
 * draws first. Focus is tracked both by the root group and by a remembered index, which
 * FocusedIndex reconciles.
 */
#include "reader/view/ViewFrames.h"

#include <algorithm>
#include <new>
#include <utility>

#include "book/document/Document.h"
#include "book/document/DocumentManager.h"
#include "gui/surface/DrawingSurface.h"
#include "layout/markup/ItemSource.h"
#include "layout/view/FrameSetDeclaration.h"
#include "reader/view/DocumentView.h"
#include "reader/view/FrameStateRecord.h"
#include "reader/view/PageContent.h"
#include "reader/view/ReaderView.h"

namespace nubrio {

namespace {

// The last element of a focus path when no area is to be focused. It equals -1 cast to unsigned.
constexpr std::uint32_t kNoArea = 0xFFFFFFFF;

// Back goes through the view's history, which holds every frame's moves.
constexpr std::uint32_t kBackCommand = 23;

// The line between neighbouring frames.
RgbColor BorderColor() {
  RgbColor color;
  color.Set(128, 128, 128);
  return color;
}

// Takes the keyboard focus from a view inside the subtree, which is about
// to leave the window (a detached view keeps no focus of its own).
void ReleaseFocusWithin(ContainerView& subtree) {
  // Climbs from the focused view through its parents, so a focus outside the subtree is left
  // alone. This must run before the subtree is detached, while the root can still be reached from
  // it.
  ContainerView* root = subtree.GetRootView();
  View* focused = root != nullptr ? root->FindFocusedView() : nullptr;
  for (View* at = focused; at != nullptr; at = at->GetParent()) {
    if (at == &subtree) {
      focused->KillFocus();
      return;
    }
  }
}

}  // namespace

// A frame as the element group sees it: its focusable areas (a frame that
// shows a page counts as one when it has no links, so that the focus can
// reach it) and the focus given to its first or last area.
class ViewFrames::Leaf final : public GroupLeaf {
 public:
  explicit Leaf(DocumentView& view) : m_view(view) {}

  std::uint32_t CountFocusableAreas() override {
    // A frame without content offers nothing to focus, so moving the focus passes it by.
    if (m_view.GetCurrentContent() == nullptr) {
      return 0;
    }
    return static_cast<std::uint32_t>(std::max(1, m_view.Areas().Count()));
  }
  void FocusArea(bool first) override {
    // The frame takes the focus first, then one of its links. The searches start just outside the
    // range: -1 leads to the first area, count to the last. Without links the frame alone holds
    // the focus.
    m_view.Membership().TakeFocus();
    AreaFocus& areas = m_view.Areas();
    const std::int32_t count = areas.Count();
    if (count > 0) {
      areas.Focus(first ? areas.FindNext(-1) : areas.FindPrevious(count));
    }
  }
  std::int32_t GetPreferredHeight(std::int32_t /*width*/) override { return 0; }

 private:
  DocumentView& m_view;
};

// Joins a document view to the leaf that stands for it in the group. The leaf refers to the view
// beside it, so a Frame stays at one heap address and only its owning pointer moves between the
// lists.
struct ViewFrames::Frame {
  Frame() : leaf(view) {}
  DocumentView view;
  Leaf leaf;
  StringSlice name;
  StringSlice source;
  std::vector<std::uint32_t> path;
};

void FrameSetView::DrawLeaves(ElementGroup& group, const Rect* dirty) {
  for (std::uint32_t i = 0; i < group.CountChildren(); ++i) {
    const GroupChild& child = group.Child(i);
    if (ElementGroup* inner = child.Group()) {
      DrawLeaves(*inner, dirty);
    } else {
      // Every frame paints, the empty ones with the page's colour.
      child.element->Draw(dirty);
    }
  }
}

// The lines go over the frames' last pixel column and row, so they are drawn after the frames,
// which would otherwise paint over them.
void FrameSetView::Draw(const Rect* dirty) {
  DrawLeaves(*this, dirty);
  DrawingSurface* surface = dynamic_cast<DrawingSurface*>(GetRootView());
  if (surface == nullptr || m_frames == nullptr) {
    return;
  }
  surface->SetForeColor(BorderColor());
  const std::int32_t right = m_rect.x + m_rect.width;
  const std::int32_t bottom = m_rect.y + m_rect.height;
  for (std::uint32_t i = 0; i < m_frames->Count(); ++i) {
    const Rect& part = m_frames->FrameAt(i).GetViewPart().GetRect();
    const std::int32_t partRight = part.x + part.width;
    const std::int32_t partBottom = part.y + part.height;
    // A frame that reaches the right edge has no neighbour there and gets no line. In a set from 0
    // to 600, a frame at x 0 with width 200 gets a line at x 199, and one that ends at 600 gets
    // none. The bottom edge works the same way.
    if (partRight < right && part.height > 0) {
      surface->DrawLine(Point{partRight - 1, part.y}, Point{partRight - 1, partBottom - 1});
    }
    if (partBottom < bottom && part.width > 0) {
      surface->DrawLine(Point{part.x, partBottom - 1}, Point{partRight - 1, partBottom - 1});
    }
  }
}

bool FrameSetView::Intersects(const Rect& rect) { return m_rect.Intersects(rect); }

Rect& FrameSetView::Arrange(Rect& out, const Rect& available) {
  // The set claims the whole rectangle and reports an empty strip below it as what is left: 600 by
  // 800 at the origin leaves {0, 800, 600, 0}. The rectangle is kept because Hide gives it back to
  // the view's own part.
  m_rect = available;
  (void)ElementGroup::Arrange(out, available);
  out = Rect{available.x, available.y + available.height, available.width, 0};
  return out;
}

bool FrameSetView::OnPointerDown(const Point& point) {
  // The frame that the pen touches takes the focus, as the keys would
  // give it, before the page under the pen hears of the tap.
  if (m_frames != nullptr) {
    for (std::uint32_t i = 0; i < m_frames->Count(); ++i) {
      if (m_frames->FrameAt(i).GetViewPart().GetRect().ContainsPoint(point)) {
        m_frames->FocusFrame(i);
        break;
      }
    }
  }
  return ElementGroup::OnPointerDown(point);
}

ViewFrames::ViewFrames(ReaderView& owner) : m_owner(owner) {
  m_root.SetListener(this);
  m_root.SetFrames(this);
  m_owner.Membership().SetFrameSet(this);
}

// The owner must still be alive here, since taking the frames down puts its own part back in the
// window and returns the focus to it.
ViewFrames::~ViewFrames() {
  DestroyAll();
  m_owner.Membership().SetFrameSet(nullptr);
}

// The index is not checked here or in the two getters below; it must be less than Count().
DocumentView& ViewFrames::FrameAt(std::uint32_t index) const { return m_frames[index]->view; }

const StringSlice& ViewFrames::NameAt(std::uint32_t index) const { return m_frames[index]->name; }

const std::vector<std::uint32_t>& ViewFrames::PathAt(std::uint32_t index) const { return m_frames[index]->path; }

void ViewFrames::OnChildRemoved(GroupChild& /*record*/, View* element, bool isGroup) {
  // The inner groups are the frame set's own; the frames are kept.
  if (isGroup) {
    delete static_cast<ElementGroup*>(element);
  }
}

// Frames on show stay up until the next Update replaces them.
void ViewFrames::Forget() { m_known = false; }

void ViewFrames::Update() {
  const Document* document = m_owner.GetOpenDocument();
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  const PageContent* content = m_owner.GetPageContent();
  const bool page = document != nullptr && m_owner.GetContentKind() == ContentKind::kPage &&
                    content != nullptr && content->GetPageRange(start, end);
  if (!page) {
    m_known = false;
    m_pendingPlaces.clear();
    m_pendingPath.clear();
    Hide();
    return;
  }
  // The page is recognised by its document and start alone, so a new layout that moves only the
  // page's end keeps the frames and what they show.
  if (!m_known || document != m_document || start != m_pageStart) {
    // The page is marked as known before it is read, so one without a frame set, or whose frames
    // could not be made, is not read again at every Update.
    m_known = true;
    m_document = document;
    m_pageStart = start;
    FrameSetDeclaration declaration;
    // The document's head, where a frame set stands, belongs to its first
    // page (a book's first page begins after it). A page whose frames
    // cannot all be made shows without frames.
    const std::uint32_t from = content->GetPageNumber() == 1 ? 0 : start;
    if (!ReadDeclaration(*m_owner.GetOpenDocument(), from, end, declaration) || !Show(declaration)) {
      m_pendingPlaces.clear();
      m_pendingPath.clear();
      Hide();
      return;
    }
  }
  ApplyPending();
}

bool ViewFrames::ReadDeclaration(Document& document, std::uint32_t start, std::uint32_t end,
                                 FrameSetDeclaration& declaration) {
  // A separate item source is used for this one read and released whether or not a frame set was
  // found.
  ItemSource* source = nullptr;
  if (!document.CreateItemSource(source, nullptr) || source == nullptr) {
    return false;
  }
  const bool declared = ReadFrameSet(*source, start, end, declaration);
  document.ReleaseItemSource(source, nullptr);
  return declared;
}

// Takes a spare frame before making a new one; only a new one needs its links set. Returns null
// when memory runs out.
ViewFrames::Frame* ViewFrames::TakeFrame() {
  std::unique_ptr<Frame> frame;
  if (!m_spares.empty()) {
    frame = std::move(m_spares.back());
    m_spares.pop_back();
  } else {
    frame.reset(new (std::nothrow) Frame);
    if (frame == nullptr) {
      return nullptr;
    }
    frame->view.SetLinks(m_owner.GetSettings(), &m_owner.Services(), m_owner.GetDocumentManager(),
                         m_owner.GetSurface(), m_owner.GetScriptHeap());
  }
  // The host number is the frame's position plus one, so the first frame gets 1. It is worked out
  // before the frame joins the list.
  frame->view.Membership().SetHost(&m_owner, static_cast<std::uint32_t>(m_frames.size()) + 1);
  m_frames.push_back(std::move(frame));
  return m_frames.back().get();
}

// Builds one level of the declaration and calls itself for inner groups, with path holding the
// child indexes down to the current node. A root holding a frame and then a group of two gives the
// paths {0}, {1, 0} and {1, 1}. On failure it returns at once with path and the tree half built.
bool ViewFrames::AddChildren(const FrameSetNode& node, ElementGroup& group, std::vector<std::uint32_t>& path) {
  group.SetVertical(node.vertical);
  for (std::uint32_t i = 0; i < node.children.size(); ++i) {
    const FrameSetNode& child = node.children[i];
    path.push_back(i);
    if (child.isGroup) {
      auto* inner = new (std::nothrow) ElementGroup;
      if (inner == nullptr) {
        return false;
      }
      inner->SetListener(this);
      if (!group.AddChild(inner, nullptr, StringSlice(), child.size.value, child.size.mode, kGroupChildIsGroup)) {
        // A group that was not added is still owned here. Once added, it is deleted by
        // OnChildRemoved when it leaves its parent.
        delete inner;
        return false;
      }
      if (!AddChildren(child, *inner, path)) {
        return false;
      }
    } else {
      Frame* frame = TakeFrame();
      if (frame == nullptr) {
        return false;
      }
      frame->name = child.name;
      frame->source = child.source;
      frame->path = path;
      if (!group.AddChild(&frame->view.GetViewPart(), &frame->leaf, child.name, child.size.value, child.size.mode,
                          0)) {
        return false;
      }
    }
    path.pop_back();
  }
  return true;
}

// The order matters: old frames go first, the new tree is built while still outside the window,
// and only then does it change places with the view's part. Sources are opened after the
// arrangement, when the frames have their sizes.
bool ViewFrames::Show(const FrameSetDeclaration& declaration) {
  Hide();
  m_truncated = declaration.truncated;
  std::vector<std::uint32_t> path;
  if (!AddChildren(declaration.root, m_root, path)) {
    return false;
  }
  // The frames take the place of the view's own part.
  DocumentViewPart& part = m_owner.GetViewPart();
  // Rectangle and parent are read before the part is detached, as the frames take over both.
  const Rect rect = part.GetRect();
  ContainerView* parent = part.GetParent();
  if (parent != nullptr) {
    ReleaseFocusWithin(part);
    part.Detach();
    if (!m_root.SetParent(parent)) {
      return false;
    }
  }
  Rect rest;
  (void)m_root.Arrange(rest, rect);
  OpenSources();
  FocusFrame(0);
  if (DrawingSurface* surface = m_owner.GetSurface()) {
    surface->Invalidate(&rect);
  }
  return true;
}

void ViewFrames::OpenSources() {
  for (const std::unique_ptr<Frame>& frame : m_frames) {
    StringSlice full;
    ParsedUrl url;
    // A source that is empty, cannot be resolved or does not open leaves its own frame empty, and
    // the others still open.
    if (frame->source.IsEmpty() || !m_owner.ResolveFrameSource(frame->source, url) || !url.GetFullText(full) ||
        !frame->view.Navigation().OpenFrameSource(full)) {
      continue;
    }
    // A frame that shows the frame set's own page shows nothing: the page
    // would only declare the frames again.
    DocumentView& view = frame->view;
    // Both the document and the anchor must match, so a frame may show another place in the same
    // book.
    if (view.GetOpenDocument() == m_owner.GetOpenDocument() &&
        view.GetUrl().GetAnchor().CompareTo(m_owner.Contents().GetAnchor(), false) == 0) {
      view.Session().Close();
    }
  }
}

void ViewFrames::Hide() {
  if (m_frames.empty()) {
    return;
  }
  // The parent and the rectangle are noted before the root is detached, because the view's own
  // part returns to the same place.
  ContainerView* parent = m_root.GetParent();
  ReleaseFocusWithin(m_root);
  const Rect rect = m_root.GetRect();
  m_root.RemoveAllChildren();
  m_root.Detach();
  for (std::unique_ptr<Frame>& frame : m_frames) {
    // Closing the session lets go of the frame's document, while the view object stays alive for
    // reuse.
    frame->view.Session().Close();
    m_spares.push_back(std::move(frame));
  }
  m_frames.clear();
  m_focused = -1;
  m_truncated = false;
  if (parent != nullptr) {
    DocumentViewPart& part = m_owner.GetViewPart();
    if (part.SetParent(parent)) {
      Rect rest;
      (void)part.Arrange(rest, rect);
      m_owner.Membership().TakeFocus();
    }
    if (DrawingSurface* surface = m_owner.GetSurface()) {
      surface->Invalidate(&rect);
    }
  }
}

void ViewFrames::DestroyAll() {
  // Hide comes first because it moves the shown frames to the spare list; clearing that list then
  // destroys them all.
  Hide();
  m_spares.clear();
  m_known = false;
}

DocumentView* ViewFrames::Find(const StringSlice& name) const {
  for (const std::unique_ptr<Frame>& frame : m_frames) {
    // An unnamed frame is never found, and of two frames with the same name the earlier one is
    // returned.
    if (!name.IsEmpty() && frame->name.View() == name.View()) {
      return &frame->view;
    }
  }
  return nullptr;
}

std::int32_t ViewFrames::IndexOf(const DocumentView* view) const {
  for (std::size_t i = 0; i < m_frames.size(); ++i) {
    if (&m_frames[i]->view == view) {
      return static_cast<std::int32_t>(i);
    }
  }
  return -1;
}

std::int32_t ViewFrames::FocusedIndex() {
  if (m_frames.empty()) {
    return -1;
  }
  for (std::size_t i = 0; i < m_frames.size(); ++i) {
    // The group's focused leaf overrides the remembered index. When no leaf matches, the last
    // known frame stands, and an index outside the list falls back to frame 0.
    if (m_root.GetFocusedLeaf() == &m_frames[i]->leaf) {
      m_focused = static_cast<std::int32_t>(i);
    }
  }
  return m_focused >= 0 && static_cast<std::size_t>(m_focused) < m_frames.size() ? m_focused : 0;
}

DocumentView* ViewFrames::Focused() {
  const std::int32_t index = FocusedIndex();
  return index >= 0 ? &m_frames[static_cast<std::size_t>(index)]->view : nullptr;
}

void ViewFrames::FocusFrame(std::uint32_t index) {
  // An index past the end is ignored, so focusing frame 0 of an empty set does nothing.
  if (index >= m_frames.size()) {
    return;
  }
  m_focused = static_cast<std::int32_t>(index);
  m_frames[index]->view.Membership().TakeFocus();
}

bool ViewFrames::MoveFocus(bool forward, bool wrap) {
  DocumentView* before = Focused();
  if (before == nullptr) {
    return false;
  }
  // The group moves from the child that last took the focus.
  before->Membership().TakeFocus();
  // The first try stops at the ends, and only its failure leads to the wrapping one. With three
  // frames and the focus in the last, moving forward fails first and then comes round to the
  // first.
  bool moved = m_root.MoveFocus(forward, false);
  if (!moved && wrap) {
    moved = m_root.MoveFocus(forward, true);
  }
  if (!moved) {
    return false;
  }
  for (std::size_t i = 0; i < m_frames.size(); ++i) {
    if (m_root.GetFocusedLeaf() == &m_frames[i]->leaf) {
      m_focused = static_cast<std::int32_t>(i);
    }
  }
  DocumentView* after = Focused();
  if (after != before) {
    // The link focus leaves with the frame.
    before->Areas().Focus(-1);
  }
  return true;
}

// The path is the frame's child indexes followed by the focused area: {1, 0, 3} means area 3 in
// the frame at {1, 0}. The area is kNoArea when the frame shows something other than its book
// page, and without frames it is the only element.
void ViewFrames::GetFocusPath(std::vector<std::uint32_t>& path) {
  DocumentView* focused = Focused();
  path.clear();
  if (focused != nullptr) {
    path = m_frames[static_cast<std::size_t>(FocusedIndex())]->path;
  }
  PageContent* page = focused != nullptr ? focused->GetPageContent() : nullptr;
  path.push_back(page != nullptr && focused->GetCurrentContent() == page ? static_cast<std::uint32_t>(page->FocusedArea())
                                                                         : kNoArea);
}

// Without frames the path waits for the Update that makes them; with frames shown it is applied at
// once.
void ViewFrames::SetPendingPath(const std::vector<std::uint32_t>& path) {
  m_pendingPath = path;
  if (IsShown()) {
    (void)ApplyFocus();
  }
}

bool ViewFrames::ApplyFocus() {
  if (m_frames.empty()) {
    return false;
  }
  if (!m_pendingPath.empty()) {
    const std::vector<std::uint32_t> path(m_pendingPath.begin(), m_pendingPath.end() - 1);
    const std::uint32_t area = m_pendingPath.back();
    // The path is cleared before it is used, so it counts once. If no frame lies at it, the focus
    // stays with the current frame.
    m_pendingPath.clear();
    for (std::size_t i = 0; i < m_frames.size(); ++i) {
      if (m_frames[i]->path == path) {
        FocusFrame(static_cast<std::uint32_t>(i));
        if (area != kNoArea) {
          m_frames[i]->view.Areas().Focus(static_cast<std::int32_t>(area));
        }
        return true;
      }
    }
  }
  FocusFrame(static_cast<std::uint32_t>(FocusedIndex()));
  return true;
}

bool ViewFrames::WriteStates(ByteStream& stream) {
  // The places own the entries while the list only points at them, so both must last until the
  // record is written. Each entry has its own allocation, so its address holds as the vectors
  // grow.
  std::vector<std::unique_ptr<HistoryEntry>> places;
  std::vector<const HistoryEntry*> list;
  for (const std::unique_ptr<Frame>& frame : m_frames) {
    auto place = std::unique_ptr<HistoryEntry>(new (std::nothrow) HistoryEntry);
    if (place == nullptr) {
      return false;
    }
    // An empty frame keeps an empty place.
    if (frame->view.HasDocument() && !frame->view.Places().SaveLocation(*place, false)) {
      // A place that could not be saved becomes an empty one instead of being left out, which
      // would shift the later places onto the wrong frames.
      place->Clear();
    }
    list.push_back(place.get());
    places.push_back(std::move(place));
  }
  return WriteFrameStateRecord(stream, list, static_cast<std::uint32_t>(FocusedIndex()));
}

// The places are only stored here; the next Update opens them once the frames exist. A record that
// cannot be read leaves none pending, and the frames keep their declared sources.
void ViewFrames::ReadStates(ByteStream& stream) {
  if (ReadFrameStateRecord(stream, m_pendingPlaces, m_pendingFocus) != FrameStates::kRead) {
    m_pendingPlaces.clear();
    m_pendingFocus = kNoSavedFocus;
  }
}

void ViewFrames::ApplyPending() {
  if (m_pendingPlaces.empty()) {
    if (!m_pendingPath.empty()) {
      (void)ApplyFocus();
    }
    return;
  }
  // The places are taken out of the member first, so they are restored once and not again at a
  // later Update.
  std::vector<std::unique_ptr<HistoryEntry>> places = std::move(m_pendingPlaces);
  m_pendingPlaces.clear();
  // Places and frames are paired by position up to the shorter list: three places for two frames
  // drop the third. A frame with an empty place keeps what its source opened.
  for (std::size_t i = 0; i < places.size() && i < m_frames.size(); ++i) {
    HistoryEntry& place = *places[i];
    if (place.url.GetKind() == UrlKind::kEmpty) {
      continue;
    }
    (void)m_frames[i]->view.Navigation().RestoreFramePlace(place);
  }
  const std::uint32_t focused = std::exchange(m_pendingFocus, kNoSavedFocus);
  // The saved focus index counts only when no path is pending and the frame exists.
  if (m_pendingPath.empty() && focused < m_frames.size()) {
    FocusFrame(focused);
    return;
  }
  (void)ApplyFocus();
}

// The return value tells whether the frame set dealt with the command, and done carries its
// outcome. A false return leaves the command to the caller, as for back or when there are no
// frames.
bool ViewFrames::DoCommand(std::uint32_t command, std::uint32_t argument, bool& done) {
  switch (command) {
    case FrameMembership::kFrameFocusCommand:
      // Past the last frame the focus comes round to the first.
      done = MoveFocus(argument == 0, true);
      return true;
    case FrameMembership::kApplyFocusCommand:
      done = ApplyFocus();
      return true;
    case kBackCommand:
      return false;
    default:
      break;
  }
  DocumentView* focused = Focused();
  if (focused == nullptr) {
    return false;
  }
  done = focused->GetViewPart().DoCommand(command, argument);
  return true;
}

bool ViewFrames::IsCommandEnabled(std::uint32_t command, bool& enabled) {
  // The two focus commands are reported as enabled without looking at the frames; other commands
  // get the focused frame's answer.
  if (command == FrameMembership::kFrameFocusCommand || command == FrameMembership::kApplyFocusCommand) {
    enabled = true;
    return true;
  }
  DocumentView* focused = Focused();
  if (focused == nullptr) {
    return false;
  }
  enabled = focused->GetViewPart().IsCommandEnabled(command);
  return true;
}

}  // namespace nubrio
