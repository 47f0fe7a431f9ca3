/*
 * Prints the picture, the auto-scroller and the clipped tables of the main document window as
 * lines of text. The three printers start from MainDocumentWindow and only read what they find
 * there. Without a picture or a table list they write a "none" line and return true, but the
 * scroll printer returns false and writes nothing when there is no window.
 */
#include "reader/app/ViewStatePrinter.h"

#include <ostream>

#include "reader/app/Application.h"
#include "reader/app/DocumentWindow.h"
#include "platform/shim/DeviceServices.h"
#include "layout/flow/Paginator.h"
#include "reader/picture/PictureView.h"
#include "reader/view/PageContent.h"
#include "reader/view/ReaderView.h"

namespace nubrio {

namespace {

DocumentWindow* MainDocumentWindow() {
  Application* application = Application::Current();
  return application != nullptr ? application->GetDocumentWindow() : nullptr;
}

// The kind is tested before the cast, because static_cast checks nothing at run time: other
// content taken for a PictureView would be undefined behaviour. Null stands for a missing window,
// view or content as well as for content of another kind.
const PictureView* ShownPicture() {
  DocumentWindow* window = MainDocumentWindow();
  ReaderView* view = window != nullptr ? window->GetView() : nullptr;
  SpecialContent* content = view != nullptr ? view->GetCurrentContent() : nullptr;
  if (content == nullptr || content->GetKind() != ContentKind::kPicture) {
    return nullptr;
  }
  return static_cast<const PictureView*>(content);
}

}  // namespace

bool PrintPictureState(std::ostream& out) {
  const PictureView* picture = ShownPicture();
  if (picture == nullptr) {
    out << "picture none\n";
    return true;
  }
  const PictureZoom& zoom = picture->GetZoom();
  out << "picture zoom=" << zoom.GetZoom() << " shown=" << zoom.GetShownSize().width << 'x'
      << zoom.GetShownSize().height << " offset=" << zoom.GetOffset().x << ',' << zoom.GetOffset().y
      << " view=" << zoom.GetViewSize().width << 'x' << zoom.GetViewSize().height
      << " mode=" << static_cast<unsigned>(zoom.GetMode()) << '\n';
  return true;
}

bool PrintScrollState(std::ostream& out) {
  DocumentWindow* window = MainDocumentWindow();
  if (window == nullptr) {
    return false;
  }
  const ReaderScroller& scroller = window->GetScroller();
  const Rect& area = scroller.GetScrollArea();
  // Starts at 0, which is what gets printed if the call below does not fill it in, since its
  // result is ignored.
  platform::DWORD idle = 0;
  (void)platform::SystemParametersInfoW(platform::SPI_GETBATTERYIDLETIMEOUT, 0, &idle, 0);
  // The scroller keeps what is left, so the distance covered is the difference: an area 600 high
  // with 450 remaining has moved 150.
  const std::int32_t moved = scroller.IsScrolling() ? area.height - scroller.GetRemaining() : 0;
  out << "scroll on=" << (scroller.IsScrolling() ? 1 : 0) << " step=" << scroller.GetSpeed().step
      << " interval=" << scroller.GetSpeed().interval << " moved=" << moved << " area=" << area.x << ',' << area.y
      << ',' << area.width << ',' << area.height << " orientation=" << static_cast<unsigned>(scroller.GetOrientation())
      << " idle=" << idle << '\n';
  return true;
}

bool PrintTableState(std::ostream& out) {
  DocumentWindow* window = MainDocumentWindow();
  ReaderView* view = window != nullptr ? window->GetView() : nullptr;
  PageContent* page = view != nullptr ? view->GetPageContent() : nullptr;
  // A page counts only while it is the view's current content, so tables of a page that is not
  // shown are left out. Testing the page first also proves the view is not null.
  Paginator* paginator =
      page != nullptr && view->GetCurrentContent() == page ? page->GetLayoutPaginator() : nullptr;
  const TypedPagedArray<TableScrollEntry>* tables = paginator != nullptr ? paginator->Tables().GetTableEntries() : nullptr;
  if (tables == nullptr) {
    out << "tables none\n";
    return true;
  }
  // A page whose table list is there but empty prints no line at all; "tables none" is kept for a
  // missing list.
  for (std::uint32_t i = 0; i < tables->Count(); ++i) {
    const TableScrollEntry& table = tables->Get(i);
    out << "table " << table.position << " x=" << table.current.x << '/' << table.maximum.x << " y=" << table.current.y
        << '/' << table.maximum.y << " selected=" << (table.selected ? 1 : 0) << '\n';
  }
  return true;
}

}  // namespace nubrio
