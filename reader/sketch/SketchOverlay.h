#pragma once

// SketchOverlay: the view over the document view's page that shows a tab
// for each sketch page of the shown book page, and, while one is open, the
// page itself with a column of tools and the tab strip beside it. Strokes
// drawn on the open page are kept in its annotation when the page closes.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/geometry/Rect.h"
#include "core/geometry/RgbColor.h"
#include "gui/view/View.h"
#include "reader/sketch/StrokeRecorder.h"

namespace nubrio {

class AnnotationController;
class AnnotationFile;
class DrawingSurface;
class ShownPage;
class SketchPage;
class ViewSurroundings;

class SketchOverlay final : public View {
 public:
  static constexpr std::uint32_t kNoRecord = 0xFFFFFFFF;
  static constexpr std::uint32_t kDeletedTab = 0xDFFFFFFF;
  // Tool buttons, from the top.
  static constexpr std::uint32_t kUndoButton = 1;
  static constexpr std::uint32_t kDeleteButton = 4;

  struct Tab {
    std::uint32_t record = kNoRecord;
    std::uint32_t colourWord = 0;
    std::int32_t top = 0;
    std::int32_t height = 0;
  };

  SketchOverlay(DrawingSurface& surface,
                ViewSurroundings& owner,
                ShownPage& shown,
                AnnotationController& annotations);
  ~SketchOverlay() override;

  // The shown book page's range and the book's side file: the tabs follow.
  void SetPage(std::uint32_t start, std::uint32_t end, AnnotationFile* file);
  [[nodiscard]] bool OpenPage(std::uint32_t record);
  // Saves the open page into its annotation and closes it.
  void ClosePage();
  void SelectTab(std::uint32_t index);
  // A new sketch page of the page range; its record, or kNoRecord.
  [[nodiscard]] std::uint32_t AddPage(bool transparent);
  void RemoveLastStroke();
  // Asks first; true when the page went.
  bool DeletePage();
  void SetPenColour(RgbColor colour) { m_pen = colour; }
  [[nodiscard]] RgbColor GetPenColour() const { return m_pen; }
  void SetBackgroundColour(RgbColor colour);
  [[nodiscard]] RgbColor GetBackgroundColour() const;
  // Closes the open page, forgets the range and the tabs, and with
  // clearFile the side file; true when a page was open.
  bool Reset(bool clearFile);
  [[nodiscard]] Rect GetDirtyRect() const;

  [[nodiscard]] bool IsActive() const { return m_page != nullptr; }
  [[nodiscard]] std::uint32_t GetOpenRecord() const { return m_openRecord; }
  [[nodiscard]] const std::vector<Tab>& Tabs() const { return m_tabs; }
  [[nodiscard]] const SketchPage* GetOpenPage() const { return m_page.get(); }
  [[nodiscard]] const Rect& GetDrawingRect() const { return m_drawingRect; }

  // View.
  [[nodiscard]] bool AcceptsPointer(const Point& point) override;
  bool OnPointerDown(const Point& point) override;
  bool OnPointerMove(bool buttonDown, const Point& point) override;
  bool OnPointerUp(const Point& point) override;
  void Draw(const Rect* dirty) override;
  Rect& Arrange(Rect& out, const Rect& available) override;
  [[nodiscard]] bool Intersects(const Rect& rect) override;
  [[nodiscard]] std::int32_t GetDepth() override { return 0; }
  // Above the page, whichever content is inserted later.
  [[nodiscard]] std::int32_t GetPointerPriority() override { return kDefaultPointerPriority + 1; }

 private:
  void Layout();
  void RebuildTabs();
  [[nodiscard]] Rect TabRect(const Tab& tab) const;
  [[nodiscard]] std::int32_t TabAt(const Point& point) const;
  [[nodiscard]] std::uint32_t ButtonAt(const Point& point) const;
  void Mark(const Rect& rect);
  void MarkPressed();
  void PaintTabs();
  void PaintTools();
  [[nodiscard]] bool SaveOpenPage();
  void InvalidateAll();

  DrawingSurface& m_surface;
  ViewSurroundings& m_owner;
  ShownPage& m_shown;
  AnnotationController& m_annotations;
  AnnotationFile* m_file = nullptr;
  Rect m_rect;
  Rect m_toolColumn;
  Rect m_tabStrip;
  Rect m_buttons[4];
  Rect m_drawingArea;
  Rect m_drawingRect;
  std::uint32_t m_openRecord = kNoRecord;
  std::unique_ptr<SketchPage> m_page;
  std::vector<Tab> m_tabs;
  std::uint32_t m_pressedButton = 0;
  std::int32_t m_pressedTab = -1;
  StrokeRecorder m_recorder;
  RgbColor m_pen{0};
  std::uint32_t m_start = 0;
  std::uint32_t m_end = 0;
  bool m_hasRange = false;
};

}  // namespace nubrio
