#pragma once

// SketchPages: the sketch pages of a document view's shown book page. The
// overlay that shows their tabs is made once the view shows a book page
// with a side file, lies in the view part above the page and follows the
// page; through it the pages are opened, added and found.

#include <cstdint>
#include <memory>

namespace nubrio {

class AnnotationController;
class ShownPage;
class SketchOverlay;
class ViewSurroundings;

class SketchPages {
 public:
  SketchPages(ViewSurroundings& view,
              ShownPage& shown,
              AnnotationController& annotations);
  ~SketchPages();
  SketchPages(const SketchPages&) = delete;
  SketchPages& operator=(const SketchPages&) = delete;

  // The overlay takes the shown page's range and the side file.
  void Update();
  [[nodiscard]] bool Open(std::uint32_t id);
  // A new opaque sketch page of the shown page, opened; false when none
  // could be made.
  [[nodiscard]] bool Add();
  // Opens the n-th sketch page of the current page.
  [[nodiscard]] bool GoTo(std::uint32_t n);
  // Null until the view first showed a book page with a side file.
  [[nodiscard]] SketchOverlay* GetOverlay() const { return m_overlay.get(); }
  // Closes the open page (saving it) and forgets the page's tabs, and with
  // clearFile the side file.
  void Reset(bool clearFile);

 private:
  ViewSurroundings& m_view;
  ShownPage& m_shown;
  AnnotationController& m_annotations;
  std::unique_ptr<SketchOverlay> m_overlay;
};

}  // namespace nubrio
