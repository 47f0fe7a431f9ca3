#pragma once

// What a page view asks of the object that owns it, by job: the document
// and its page (PageDocumentSource), page moves (PageMover), the reader's
// answers to the taps, keys and commands the page view leaves to it
// (PageReaderHooks) and the settings it consults (PageViewSettings).
// PageViewOwner joins them with the page's clickable areas and their
// focus, which are the paginator's link areas, and with following an
// area's link. The reader shell's page content implements it.

#include <cstdint>

#include "core/geometry/Geometry.h"
#include "core/geometry/Rect.h"

namespace nubrio {

class ClickArea;
class Paginator;
class View;

// The document the page view shows and its laid-out page.
class PageDocumentSource {
 public:
  virtual ~PageDocumentSource() = default;

  // Null until a document is shown.
  [[nodiscard]] virtual Paginator* GetPaginator() = 0;
  [[nodiscard]] virtual bool HasDocument() = 0;
  // The document's length in source positions; 0 when it is empty.
  [[nodiscard]] virtual std::uint32_t GetDocumentLength() = 0;
  [[nodiscard]] virtual Rect GetPageRect() = 0;
  virtual void Invalidate() = 0;
  // Lays the page out again after the settings changed.
  virtual void RelayOut() {}
  virtual void RefreshPage() {}
};

// Page moves, which the owner refuses while it is busy.
class PageMover {
 public:
  virtual ~PageMover() = default;

  // While busy, page moves and taps that would turn a page do nothing.
  [[nodiscard]] virtual bool IsBusy() { return false; }
  // Page moves by a paginator move code (-3 to 3); nothing while busy.
  virtual bool MovePage(std::int32_t code, std::uint32_t second, std::uint32_t third) = 0;
  virtual void GoToFirstPage() = 0;
  virtual void GoToLastPage() = 0;
  // Mode 0 the page at a position, 1 the last place.
  virtual void GoTo(std::uint32_t mode, std::uint32_t position) = 0;
};

// What the reader does with the taps, keys and commands that the page view
// leaves to it; by default nothing.
class PageReaderHooks {
 public:
  virtual ~PageReaderHooks() = default;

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
};

// The reader settings and theme metrics the page view consults.
class PageViewSettings {
 public:
  virtual ~PageViewSettings() = default;

  // A metric of the reader's theme (24: the tap tolerance).
  [[nodiscard]] virtual std::int32_t GetMetric(std::uint32_t /*id*/) { return 0; }
  [[nodiscard]] virtual bool TwoPageLayout() { return false; }
  [[nodiscard]] virtual bool PenSelectionAllowed() { return false; }
  [[nodiscard]] virtual bool TapTogglesFullScreen() { return false; }
  // The reader controller's layout value: below 2, keys step a page at a
  // time.
  [[nodiscard]] virtual std::uint32_t GetLayoutValue() { return 1; }
};

class PageViewOwner : public PageDocumentSource,
                      public PageMover,
                      public PageReaderHooks,
                      public PageViewSettings {
 public:
  static constexpr std::int32_t kNoArea = -1;

  // Follows the area's link.
  virtual void ActivateArea(ClickArea& area, const Point& point) = 0;

  // The clickable areas of the current page: the paginator's link areas.
  void FocusArea(std::int32_t index);
  [[nodiscard]] std::int32_t GetFocusedArea();
  [[nodiscard]] std::int32_t CountAreas();
  // The next or previous area after or before index (kNoArea from the
  // edge); kNoArea when there is none.
  [[nodiscard]] std::int32_t FindNextArea(std::int32_t index);
  [[nodiscard]] std::int32_t FindPreviousArea(std::int32_t index);
  [[nodiscard]] bool HitTestAreas(const Point& point, std::int32_t tolerance, std::int32_t& index,
                                  ClickArea*& area);
  // The area that holds a child view (a form control); kNoArea for none.
  [[nodiscard]] std::int32_t FindAreaOfView(View* view);
};

}  // namespace nubrio
