#pragma once

// What a page view asks of the document view that owns it: the paginator
// and document it shows, the page's clickable areas and their focus, page
// moves (which the owner refuses while it is busy), link activation and
// the reader's settings. The reader shell's document view implements it;
// the area operations have defaults over the paginator's link areas.

#include <cstdint>

#include "core/geometry/Geometry.h"
#include "core/geometry/Rect.h"

namespace nubrio {

class ClickArea;
class DrawingSurface;
class Paginator;
class View;

class PageViewOwner {
 public:
  static constexpr std::int32_t kNoArea = -1;

  virtual ~PageViewOwner() = default;

  // Null until a document is shown.
  [[nodiscard]] virtual Paginator* GetPaginator() = 0;
  [[nodiscard]] virtual bool HasDocument() = 0;
  // The document's length in source positions; 0 when it is empty.
  [[nodiscard]] virtual std::uint32_t GetDocumentLength() = 0;
  [[nodiscard]] virtual Rect GetPageRect() = 0;
  [[nodiscard]] virtual DrawingSurface* GetSurface() = 0;
  [[nodiscard]] virtual bool IsActiveView() { return true; }
  // While busy, page moves and taps that would turn a page do nothing.
  [[nodiscard]] virtual bool IsBusy() { return false; }

  // The clickable areas of the current page (by default the paginator's
  // link areas).
  virtual void FocusArea(std::int32_t index);
  [[nodiscard]] virtual std::int32_t GetFocusedArea();
  [[nodiscard]] virtual std::int32_t CountAreas();
  // The next or previous area after or before index (kNoArea from the
  // edge); kNoArea when there is none.
  [[nodiscard]] virtual std::int32_t FindNextArea(std::int32_t index);
  [[nodiscard]] virtual std::int32_t FindPreviousArea(std::int32_t index);
  [[nodiscard]] virtual bool HitTestAreas(const Point& point, std::int32_t tolerance, std::int32_t& index,
                                          ClickArea*& area);
  // The area that holds a child view (a form control); kNoArea for none.
  [[nodiscard]] virtual std::int32_t FindAreaOfView(View* view);
  // Follows the area's link.
  virtual void ActivateArea(ClickArea& area, const Point& point) = 0;
  virtual void Invalidate() = 0;

  // Page moves by a paginator move code (-3 to 3); nothing while busy.
  virtual bool MovePage(std::int32_t code, std::uint32_t second, std::uint32_t third) = 0;
  virtual void GoToFirstPage() = 0;
  virtual void GoToLastPage() = 0;
  // Mode 0 the page at a position, 1 the last place.
  virtual void GoTo(std::uint32_t mode, std::uint32_t position) = 0;
  // What link keys do when no area is left to focus that way.
  virtual void NavigateLinks(std::uint32_t /*action*/, bool /*noneFocused*/, bool /*pageEndsWithBreak*/) {}
  // The word under a tapped point.
  virtual void ShowWordAt(const Point& /*point*/) {}
  // Looks the selection up (the paginator's lookup text).
  virtual void LookUpSelection() {}
  // A child of the page view took (true) or gave up the pointer.
  virtual void OnChildPointer(bool /*taken*/) {}
  virtual void PassDown(std::int32_t /*direction*/) {}
  // Command 23; false lets it go on.
  virtual bool DoAction(std::uint32_t /*command*/) { return false; }
  virtual void ExecuteReaderAction(std::uint32_t /*action*/) {}
  virtual void ToggleFullScreen() {}
  // The kind of the owner's record for a command (0 none).
  [[nodiscard]] virtual std::uint32_t GetCommandKind(std::uint32_t /*command*/) { return 0; }
  // Lays the page out again after the settings changed.
  virtual void RelayOut() {}
  virtual void RefreshPage() {}
  // A metric of the reader's theme (24: the tap tolerance).
  [[nodiscard]] virtual std::int32_t GetMetric(std::uint32_t /*id*/) { return 0; }

  // The reader settings the page view consults.
  [[nodiscard]] virtual bool TwoPageLayout() { return false; }
  [[nodiscard]] virtual bool PenSelectionAllowed() { return false; }
  [[nodiscard]] virtual bool TapTogglesFullScreen() { return false; }
  // The reader controller's layout value: below 2, keys step a page at a
  // time.
  [[nodiscard]] virtual std::uint32_t GetLayoutValue() { return 1; }
};

}  // namespace nubrio
