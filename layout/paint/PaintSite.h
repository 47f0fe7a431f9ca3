#pragma once

// What painting a laid-out page reads of the pages' owner besides the page
// itself: the surface and settings, the page's rectangle and columns, the
// styles' fonts and colours, the annotations, the theme, and what the page
// shows over its flow (its click areas' focus, the clipped tables'
// controls).

namespace nubrio {

class AnnotationFile;
class DrawingSurface;
class PageGeometry;
class PageSlot;
class SurfaceStyles;
class Theme;
struct DisplaySettings;

class PaintSite {
 public:
  virtual ~PaintSite() = default;
  [[nodiscard]] virtual DrawingSurface* GetSurface() const = 0;
  [[nodiscard]] virtual const DisplaySettings& GetDisplaySettings() const = 0;
  // The page rectangle and its columns.
  [[nodiscard]] virtual const PageGeometry& Geometry() const = 0;
  // The fonts and colours of text styles.
  [[nodiscard]] virtual SurfaceStyles& Styles() = 0;
  // The side file whose annotations the page shows; null without one.
  [[nodiscard]] virtual AnnotationFile* GetAnnotationFile() const = 0;
  // The metrics of the bookmark corner; null for its default size.
  [[nodiscard]] virtual const Theme* GetTheme() const = 0;
  // The page's click areas, built when they were not; false when the slot
  // holds no page or memory ran out.
  [[nodiscard]] virtual bool BuildLinkAreas(PageSlot& slot) = 0;
  // The controls of the tables the page clips, drawn over the page.
  virtual void DrawTableControls(const PageSlot& slot) = 0;
  // The focused area of the page, drawn over everything else.
  virtual void DrawFocus(PageSlot& slot, DrawingSurface& surface) = 0;
  // What waited for the page to be painted (a selection made before it was
  // laid out) shows over it.
  virtual void ShowAfterPaint(PageSlot& slot) = 0;
};

}  // namespace nubrio
