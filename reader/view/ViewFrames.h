#pragma once

// The frame set of a reader view. When the page the view shows declares a
// frame set, its frames take the view's place in the window: each is a
// document view of its own, made by the reader view and wired to the same
// settings, frame, document manager, surface and script heap, laid out by
// an element group as the declaration sizes them, and opened at its
// source. When the page declares none the view shows its own content
// again. Frames no longer shown are kept (their documents closed) to be
// reused, since a frame may be left while its own link runs; the cap on
// frames bounds them.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/text/StringSlice.h"
#include "layout/view/ElementGroup.h"
#include "reader/view/FrameMembership.h"
#include "reader/view/HistoryEntry.h"

namespace nubrio {

class ByteStream;
class Document;
class DocumentView;
class ReaderView;
class ViewFrames;
struct FrameSetDeclaration;
struct FrameSetNode;

// The root of the frames in the window: the element group, with a line
// between neighbouring frames.
class FrameSetView final : public ElementGroup {
 public:
  void SetFrames(ViewFrames* frames) { m_frames = frames; }
  void Draw(const Rect* dirty) override;
  [[nodiscard]] bool Intersects(const Rect& rect) override;
  Rect& Arrange(Rect& out, const Rect& available) override;
  bool OnPointerDown(const Point& point) override;
  [[nodiscard]] const Rect& GetRect() const { return m_rect; }

 private:
  void DrawLeaves(ElementGroup& group, const Rect* dirty);
  ViewFrames* m_frames = nullptr;
  Rect m_rect;
};

class ViewFrames final : public ShownFrameSet, private GroupListener {
 public:
  explicit ViewFrames(ReaderView& owner);
  ~ViewFrames() override;
  ViewFrames(const ViewFrames&) = delete;
  ViewFrames& operator=(const ViewFrames&) = delete;

  // Brings the frames in line with the page the view shows: made afresh
  // when the page is another one, and the pending places and focus path
  // applied.
  void Update();
  // The next Update makes the frames afresh even on the same page (the
  // view navigated to it again).
  void Forget();
  // The frames leave the window for the spare list, and the view's own
  // part comes back.
  void Hide();
  // At the view's detach: every frame, shown or spare, is destroyed.
  void DestroyAll();

  [[nodiscard]] bool IsShown() const override { return !m_frames.empty(); }
  [[nodiscard]] std::uint32_t Count() const { return static_cast<std::uint32_t>(m_frames.size()); }
  [[nodiscard]] DocumentView& FrameAt(std::uint32_t index) const;
  [[nodiscard]] const StringSlice& NameAt(std::uint32_t index) const;
  // The child indexes from the root group down to the frame.
  [[nodiscard]] const std::vector<std::uint32_t>& PathAt(std::uint32_t index) const;
  [[nodiscard]] bool IsTruncated() const { return m_truncated; }
  // The frame of the name, depth first; null when none.
  [[nodiscard]] DocumentView* Find(const StringSlice& name) const;
  // The frame that has (or last had) the focus; -1 without frames.
  [[nodiscard]] std::int32_t FocusedIndex();
  [[nodiscard]] DocumentView* Focused();
  // The focus to the next (or previous) frame that can take it; past the
  // last it starts again from the first when wrap is set. False when no
  // other frame took it.
  [[nodiscard]] bool MoveFocus(bool forward, bool wrap);
  // The frame takes the keyboard focus.
  void FocusFrame(std::uint32_t index);
  void GetFocusPath(std::vector<std::uint32_t>& path) override;
  void SetPendingPath(const std::vector<std::uint32_t>& path) override;
  // The pending path applied; else the focused frame's content keeps the
  // focus. False without frames.
  [[nodiscard]] bool ApplyFocus();
  // The frames' places into a saved place's stream, and back.
  [[nodiscard]] bool WriteStates(ByteStream& stream) override;
  void ReadStates(ByteStream& stream) override;
  // The focus moves between frames (commands 88 and 90); any other
  // command but back goes to the focused frame.
  [[nodiscard]] bool DoCommand(std::uint32_t command, std::uint32_t argument, bool& done) override;
  [[nodiscard]] bool IsCommandEnabled(std::uint32_t command, bool& enabled) override;

 private:
  class Leaf;
  struct Frame;

  [[nodiscard]] bool ReadDeclaration(Document& document, std::uint32_t start, std::uint32_t end,
                                     FrameSetDeclaration& declaration);
  [[nodiscard]] bool Show(const FrameSetDeclaration& declaration);
  [[nodiscard]] bool AddChildren(const FrameSetNode& node, ElementGroup& group, std::vector<std::uint32_t>& path);
  [[nodiscard]] Frame* TakeFrame();
  void OpenSources();
  void ApplyPending();
  [[nodiscard]] std::int32_t IndexOf(const DocumentView* view) const;
  void OnChildRemoved(GroupChild& record, View* element, bool isGroup) override;

  ReaderView& m_owner;
  FrameSetView m_root;
  std::vector<std::unique_ptr<Frame>> m_frames;
  std::vector<std::unique_ptr<Frame>> m_spares;
  // The page the frames were made for.
  const Document* m_document = nullptr;
  std::uint32_t m_pageStart = 0;
  bool m_known = false;
  bool m_truncated = false;
  std::int32_t m_focused = -1;
  std::vector<std::unique_ptr<HistoryEntry>> m_pendingPlaces;
  // The frame the saved places had focused; the path, when one comes, wins.
  std::uint32_t m_pendingFocus = 0xFFFFFFFF;
  std::vector<std::uint32_t> m_pendingPath;
};

}  // namespace nubrio
