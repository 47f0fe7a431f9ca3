// nubrio-tool render: pages of a document painted at a size and font into
// PNG files, with the colours of probed pixels and what taps on the page
// view do (a link that is followed is printed).
#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "gui/surface/DrawingSurface.h"
#include "layout/dump/DumpText.h"
#include "layout/markup/ClickArea.h"
#include "layout/view/PageView.h"
#include "layout/view/PageViewOwner.h"
#include "platform/backend/HeadlessBackend.h"
#include "tools/nubrio-tool/LayoutArguments.h"
#include "tools/nubrio-tool/LayoutDocument.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

// The page view's owner in the tool: the page fills the screen, the first
// and last pages and the places gone to are the paginator's, and a
// followed link is printed.
class RenderOwner final : public PageViewOwner {
 public:
  RenderOwner(LayoutDocument& document, std::ostream& out) : m_document(document), m_out(out) {}

  [[nodiscard]] Paginator* GetPaginator() override { return &m_document.GetPaginator(); }
  [[nodiscard]] bool HasDocument() override { return true; }
  [[nodiscard]] std::uint32_t GetDocumentLength() override { return m_document.GetPaginator().GetSourceLength(); }
  [[nodiscard]] Rect GetPageRect() override { return m_document.GetPaginator().Geometry().GetPageRect(); }
  void ActivateArea(ClickArea& area, const Point& /*point*/) override {
    // An area without a target prints nothing.
    if (area.target) {
      m_out << "link kind=" << static_cast<std::uint32_t>(area.target->kind)
            << " text=" << QuoteForDump(area.target->text.View()) << '\n';
    }
  }
  void Invalidate() override {}
  void GoToFirstPage() override { (void)m_document.GetPaginator().GoToPage(1); }
  // The paginator takes kNoPage as the request for the last page, so no page count is needed here.
  void GoToLastPage() override { (void)m_document.GetPaginator().GoToPage(kNoPage); }
  void GoTo(std::uint32_t /*mode*/, std::uint32_t position) override {
    (void)m_document.GetPaginator().GoToSourcePosition(position);
  }

 private:
  LayoutDocument& m_document;
  std::ostream& m_out;
};

struct RenderOptions {
  LayoutOptions layout;
  int firstPage = 1;
  int lastPage = 1;
  std::string folder;
  std::vector<Point> probes;
  std::vector<Point> taps;
  std::vector<Point> scrolls;
};

// Takes two numbers from 0 to 4095 and leaves the point alone on failure. Scroll distances may be
// negative and are parsed separately for that reason.
bool ParsePoint(const std::string& text, Point& point) {
  int numbers[2] = {0, 0};
  if (!ParseNumbers(text, numbers, 2, 0, 4095)) {
    return false;
  }
  point = Point{numbers[0], numbers[1]};
  return true;
}

bool ParseArguments(const std::vector<std::string>& args, RenderOptions& options) {
  bool pages = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    Point point;
    if (arg == "--pages" && hasValue) {
      const std::string range = args[++i];
      const std::size_t dash = range.find('-');
      int numbers[2] = {0, 0};
      // Brings both forms to the comma list that ParseNumbers reads: "4" becomes "4,4" and "3-5"
      // becomes "3,5". A range that runs backwards, such as "5-3", is refused below.
      std::string pair = dash == std::string::npos ? range + "," + range : range;
      if (dash != std::string::npos) {
        pair[dash] = ',';
      }
      if (!ParseNumbers(pair, numbers, 2, 1, 1000000) || numbers[1] < numbers[0]) {
        return false;
      }
      options.firstPage = numbers[0];
      options.lastPage = numbers[1];
      pages = true;
    } else if (arg == "--out" && hasValue) {
      options.folder = args[++i];
    } else if (arg == "--probe" && hasValue && ParsePoint(args[++i], point)) {
      options.probes.push_back(point);
    } else if (arg == "--tap" && hasValue && ParsePoint(args[++i], point)) {
      options.taps.push_back(point);
    } else if (arg == "--scroll" && hasValue) {
      int numbers[2] = {0, 0};
      if (!ParseNumbers(args[++i], numbers, 2, -100000, 100000)) {
        return false;
      }
      options.scrolls.push_back(Point{numbers[0], numbers[1]});
    } else if (!options.layout.Take(args, i)) {
      // Words not handled above are offered to the layout options; one that they refuse as well
      // ends the parsing.
      return false;
    }
  }
  // --pages and --out have no usable default, so both are required along with what the layout
  // options need.
  return pages && !options.folder.empty() && options.layout.Complete();
}

// A COLORREF keeps red in its lowest byte, so the bytes are written from low to high to get the
// usual order: 0x336699 becomes "#996633". The width has to be set again for each byte because a
// stream forgets it after one output, while hex and the fill character stay.
std::string Hex(platform::COLORREF colour) {
  std::ostringstream text;
  text << '#' << std::uppercase << std::hex << std::setfill('0') << std::setw(2) << (colour & 0xFF) << std::setw(2)
       << ((colour >> 8) & 0xFF) << std::setw(2) << ((colour >> 16) & 0xFF);
  return text.str();
}

// A scroll of the page's clipped tables and where each stands after it.
void WriteScroll(Paginator& paginator, bool moved, std::ostream& out) {
  out << "scroll moved=" << (moved ? 1 : 0) << '\n';
  // May be null, in which case only the "scroll moved" line is printed.
  const TypedPagedArray<TableScrollEntry>* entries = paginator.Tables().GetTableEntries();
  for (std::uint32_t i = 0; entries != nullptr && i < entries->Count(); ++i) {
    const TableScrollEntry& entry = entries->Get(i);
    // A negative maximum is shown as 0, meaning that the table has no room to scroll that way.
    out << "table " << entry.position << " offset=" << entry.current.x << ',' << entry.current.y
        << " max=" << std::max(0, entry.maximum.x) << ',' << std::max(0, entry.maximum.y)
        << " selected=" << (entry.selected ? 1 : 0) << '\n';
  }
}

int RunRender(ToolInvocation& call) {
  RenderOptions options;
  if (!ParseArguments(call.args, options)) {
    call.err << "usage: nubrio-tool render FILE --page WxH --font test:N|dejavu:N --pages A-B --out DIR "
                "[--margins L,T,R,B] [--probe X,Y] [--tap X,Y] [--scroll DX,DY]\n";
    return 2;
  }
  std::error_code error;
  // A folder that already exists is no error. The error_code form keeps a failure from throwing,
  // so it can be reported below.
  std::filesystem::create_directories(options.folder, error);
  LayoutDocument document(options.layout);
  // The document is not opened when the folder could not be made. Open gets the error stream for
  // its own message, so only the folder's failure is printed here.
  if (error || !document.Open(call.err, "render")) {
    if (error) {
      call.err << "nubrio-tool render: cannot make " << options.folder << '\n';
    }
    return 1;
  }
  Paginator& paginator = document.GetPaginator();
  DrawingSurface& surface = document.GetSurface().Surface();
  platform::HeadlessBackend& backend = document.GetSurface().Backend();
  RenderOwner owner(document, call.out);
  // Declared after the document and the owner it refers to, so it is destroyed before them.
  PageView view(owner);
  if (!view.SetParent(&surface)) {
    call.err << "nubrio-tool render: cannot make the page view\n";
    return 1;
  }
  (void)surface.SetVisible(true);
  (void)backend.RunUntilIdle();
  int status = 0;
  // Starts at 1 even when the range begins later, because each page is reached by moving on from
  // the one before. With --pages 3-4, page 2 is only passed through, then pages 3 and 4 are saved.
  for (int page = 1; page <= options.lastPage && status == 0; ++page) {
    // Page 1 is where the opened document stands, so it needs no move. When no further page
    // follows, the loop ends with the status still 0; a range past the end simply gives fewer
    // files.
    if (page > 1 && !paginator.Move(paginator.GetPageStartPosition(), 2)) {
      break;
    }
    if (page < options.firstPage) {
      continue;
    }
    (void)paginator.PaintCurrentPage();
    // Scrolls are made after the page is painted and before it is saved, and every requested page
    // gets the whole list again.
    for (const Point& scroll : options.scrolls) {
      // ScrollTables runs as an argument, so it has finished before WriteScroll reads the table
      // entries, and the offsets printed are those after the scroll.
      WriteScroll(paginator, paginator.Tables().ScrollTables(scroll.x, scroll.y, true, ClippedTables::kSelectedOrAllTables),
                  call.out);
    }
    const std::string path = (std::filesystem::path(options.folder) / ("page-" + std::to_string(page) + ".png")).string();
    std::string message;
    if (!backend.SaveScreen(path, message)) {
      call.err << "nubrio-tool render: " << message << '\n';
      // Leaves through the break rather than a return, so that the view is still detached below.
      status = 1;
      break;
    }
    // Read after the save and before the taps, so the colours belong to the picture just written.
    for (const Point& probe : options.probes) {
      call.out << "page " << page << ' ' << probe.x << ',' << probe.y << ' ' << Hex(backend.PixelAt(probe.x, probe.y))
               << '\n';
    }
    // Taps come last, so what they change on the screen is not in this page's PNG. They can also
    // move the paginator, for instance through GoToFirstPage, and the next turn of the loop moves
    // on from wherever it then stands.
    for (const Point& tap : options.taps) {
      backend.Tap(tap.x, tap.y);
      (void)backend.RunUntilIdle();
    }
  }
  view.Detach();
  return status;
}

const CommandRegistrar kRender{{"render",
                                "FILE --page WxH --font test:N|dejavu:N --pages A-B --out DIR [--margins L,T,R,B] "
                                "[--probe X,Y] [--tap X,Y] [--scroll DX,DY]",
                                "pages painted into DIR/page-N.png, with probed pixels, followed links and scrolled tables",
                                &RunRender}};

}  // namespace
}  // namespace nubrio::tool
