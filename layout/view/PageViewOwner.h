#pragma once

// What a page view asks of the objects that own its jobs: the document and
// its laid-out page with the page's clickable areas (PageDocumentSource),
// page moves (PageMover), following an area's link and the link keys' way
// past the last area (PageLinkHandler), the reader's answers to the taps,
// keys and commands the page view leaves to it (PageReaderHooks) and the
// settings it consults (PageViewSettings). Each is implemented by the object
// that owns that job; PageViewOwner joins them for an owner that does all
// of them itself.

#include <cstdint>

#include "core/geometry/Geometry.h"
#include "core/geometry/Rect.h"

namespace nubrio {

class ClickArea;
class Paginator;
class View;

// The document the page view shows and its laid-out page, with the page's
// clickable areas, which are the paginator's link areas.
class PageDocumentSource {
 public:
  static constexpr std::int32_t kNoArea = -1;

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

// Page moves, which the owner refuses while it is busy.
class PageMover {
 public:
  virtual ~PageMover() = default;

  // While busy, page moves and taps that would turn a page do nothing.
  [[nodiscard]] virtual bool IsBusy() { return false; }
  virtual void GoToFirstPage() = 0;
  virtual void GoToLastPage() = 0;
};

// Following the page's links.
class PageLinkHandler {
 public:
  virtual ~PageLinkHandler() = default;

  // Follows the area's link.
  virtual void ActivateArea(ClickArea& area, const Point& point) = 0;
  // What link keys do when no area is left to focus that way.
  virtual void NavigateLinks(std::uint32_t /*action*/, bool /*noneFocused*/, bool /*pageEndsWithBreak*/) {}
};

// What the reader does with the taps, keys and commands that the page view
// leaves to it; by default nothing.
class PageReaderHooks {
 public:
  virtual ~PageReaderHooks() = default;

  // The word under a tapped point.
  virtual void ShowWordAt(const Point& /*point*/) {}
  // Looks the selected text up.
  virtual void LookUpSelection() {}
  virtual void PassDown(std::int32_t /*direction*/) {}
  // Command 23; false lets it go on.
  virtual bool DoAction(std::uint32_t /*command*/) { return false; }
  virtual void ExecuteReaderAction(std::uint32_t /*action*/) {}
  // The commands to go to a place: mode 0 the page at a position, 1 the
  // last place.
  virtual void GoTo(std::uint32_t mode, std::uint32_t position) = 0;
  // The kind of the owner's record for a command (0 none).
  [[nodiscard]] virtual std::uint32_t GetCommandKind(std::uint32_t /*command*/) { return 0; }
};

// The reader settings and theme metrics the page view consults.
class PageViewSettings {
 public:
  virtual ~PageViewSettings() = default;

  // A metric of the reader's theme (24: the tap tolerance).
  [[nodiscard]] virtual std::int32_t GetMetric(std::uint32_t /*id*/) { return 0; }
  [[nodiscard]] virtual bool PenSelectionAllowed() { return false; }
  // The reader controller's layout value: below 2, keys step a page at a
  // time.
  [[nodiscard]] virtual std::uint32_t GetLayoutValue() { return 1; }
};

// The objects a page view works through, one per job.
struct PageViewOwners {
  PageDocumentSource& source;
  PageMover& mover;
  PageLinkHandler& links;
  PageReaderHooks& reader;
  PageViewSettings& settings;
};

// An owner that does every job itself.
class PageViewOwner : public PageDocumentSource,
                      public PageMover,
                      public PageLinkHandler,
                      public PageReaderHooks,
                      public PageViewSettings {
 public:
  [[nodiscard]] PageViewOwners Owners() { return PageViewOwners{*this, *this, *this, *this, *this}; }
};

}  // namespace nubrio
