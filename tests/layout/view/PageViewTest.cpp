#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/surface/DrawingSurface.h"
#include "gui/view/KeyEvent.h"
#include "layout/markup/ClickArea.h"
#include "layout/view/PageView.h"
#include "layout/view/PageViewOwner.h"
#include "tests/layout/support/PagedText.h"

namespace nubrio::test {
namespace {

// An owner over a paginator that writes down what it was asked and, as the
// paginator's listener, the page each move the view made reached.
class RecordingOwner final : public PageViewOwner, public PageListener {
 public:
  explicit RecordingOwner(PagedText& text) : m_text(text) {}

  [[nodiscard]] Paginator* GetPaginator() override { return &m_text.GetPaginator(); }
  [[nodiscard]] bool HasDocument() override { return hasDocument; }
  [[nodiscard]] std::uint32_t GetDocumentLength() override { return m_text.GetPaginator().GetSourceLength(); }
  [[nodiscard]] Rect GetPageRect() override { return m_text.GetPaginator().Geometry().GetPageRect(); }
  [[nodiscard]] bool IsBusy() override { return busy; }
  void ActivateArea(ClickArea& area, const Point& /*point*/) override {
    calls.push_back("activate " + std::string(area.target->text.View().begin(), area.target->text.View().end()));
  }
  void Invalidate() override {}
  void OnPageMoved() override {
    calls.push_back("page " + std::to_string(m_text.GetPaginator().GetCurrentPageNumber()));
  }
  void GoToFirstPage() override { calls.push_back("first"); }
  void GoToLastPage() override { calls.push_back("last"); }
  void GoTo(std::uint32_t mode, std::uint32_t position) override {
    calls.push_back("go " + std::to_string(mode) + " " + std::to_string(position));
  }
  void ShowWordAt(const Point& point) override {
    calls.push_back("word " + std::to_string(point.x) + "," + std::to_string(point.y));
  }
  void ExecuteReaderAction(std::uint32_t action) override { calls.push_back("action " + std::to_string(action)); }
  void PassDown(std::int32_t direction) override { calls.push_back("pass " + std::to_string(direction)); }
  void NavigateLinks(std::uint32_t action, bool noneFocused, bool /*pageEndsWithBreak*/) override {
    calls.push_back("links " + std::to_string(action) + (noneFocused ? " none" : " focused"));
  }
  [[nodiscard]] std::uint32_t GetCommandKind(std::uint32_t /*command*/) override { return kind; }
  [[nodiscard]] std::int32_t GetMetric(std::uint32_t id) override { return id == 24 ? 8 : 0; }
  [[nodiscard]] std::uint32_t GetLayoutValue() override { return layoutValue; }
  [[nodiscard]] bool PenSelectionAllowed() override { return penSelection; }
  void RelayOut() override { calls.push_back("relayout"); }

  std::vector<std::string> calls;
  bool hasDocument = true;
  bool busy = false;
  std::uint32_t kind = 0;
  std::uint32_t layoutValue = 2;
  bool penSelection = false;

 private:
  PagedText& m_text;
};

// Three links on the first line of page 1; 50 rows make three pages.
std::string LinkedPages(int rows) {
  std::string html = "<html><body><a href=a>aa</a> <a href=b>bb</a> <a href=c>cc</a>";
  for (int i = 0; i < rows; ++i) {
    html += "<br>row";
  }
  return html + "</body></html>";
}

struct Fixture {
  explicit Fixture(int rows = 50) : text(LinkedPages(rows), ReaderKind::kMarkup), owner(text), view(owner) {
    text.GetPaginator().SetListener(&owner);
    EXPECT_TRUE(view.SetParent(&text.GetSurface().Surface()));
    (void)text.GetPaginator().LayOutCurrentPage();
  }
  ~Fixture() { view.Detach(); }

  bool Key(std::uint32_t code, char16_t character = 0, std::uint32_t action = KeyEvent::kNoAction) {
    KeyEvent key;
    key.code = code;
    key.character = character;
    key.action = action;
    return view.HandleKey(key);
  }

  PagedText text;
  RecordingOwner owner;
  PageView view;
};

TEST(PageView, ReaderActionsMoveFocusAndScroll) {
  Fixture f(200);
  EXPECT_TRUE(f.Key(11));
  EXPECT_TRUE(f.Key(12));
  EXPECT_TRUE(f.Key(13));
  EXPECT_TRUE(f.Key(14));
  f.owner.layoutValue = 1;
  EXPECT_TRUE(f.Key(13));
  EXPECT_TRUE(f.Key(14));
  EXPECT_TRUE(f.Key(15));
  EXPECT_TRUE(f.Key(16));
  EXPECT_TRUE(f.Key(17));
  EXPECT_TRUE(f.Key(26, 0, 99));
  EXPECT_FALSE(f.Key(26));
  // Turns a page at a time; stepwise (a layout value below 2) three steps
  // forward and back as well.
  EXPECT_EQ(f.owner.calls, (std::vector<std::string>{"page 2", "page 1", "page 2", "page 1", "page 2", "page 1",
                                                      "page 4", "page 1", "first", "action 99"}));
  // Link keys with no area focused, or none left that way, go to the
  // owner; digits focus the areas of the page, clamped to the last one.
  // Page 1 lost its slot to the pages after it: it is laid out again, as
  // painting it would.
  ASSERT_NE(f.text.GetPaginator().LayOutCurrentPage(), nullptr);
  f.owner.calls.clear();
  EXPECT_TRUE(f.Key(1035));
  EXPECT_EQ(f.owner.GetFocusedArea(), PageViewOwner::kNoArea);
  EXPECT_FALSE(f.Key(25, u'0'));
  EXPECT_TRUE(f.Key(25, u'9'));
  EXPECT_EQ(f.owner.GetFocusedArea(), 2);
  EXPECT_TRUE(f.Key(1035));
  EXPECT_EQ(f.owner.calls, (std::vector<std::string>{"links 1035 none", "links 1035 focused"}));
  EXPECT_TRUE(f.Key(1036));
  EXPECT_EQ(f.owner.GetFocusedArea(), 1);
  f.owner.calls.clear();
  EXPECT_TRUE(f.Key(23));
  EXPECT_EQ(f.owner.calls, (std::vector<std::string>{"activate b"}));
  EXPECT_TRUE(f.Key(24));
  EXPECT_EQ(f.owner.GetFocusedArea(), PageViewOwner::kNoArea);
  EXPECT_FALSE(f.Key(23));
  for (std::uint32_t code : {513u, 514u, 515u, 516u}) {
    EXPECT_TRUE(f.Key(code));
  }
  EXPECT_FALSE(f.Key(7));
}

TEST(PageView, CommandsAndTheirState) {
  Fixture f;
  EXPECT_TRUE(f.view.DoCommand(66, 0));
  EXPECT_TRUE(f.view.DoCommand(85, 0));
  EXPECT_TRUE(f.view.DoCommand(86, 0));
  EXPECT_TRUE(f.view.DoCommand(13, 0));
  const std::string current = std::to_string(f.text.GetPaginator().GetPageStartPosition());
  EXPECT_EQ(f.owner.calls, (std::vector<std::string>{"page 2", "go 0 " + current, "go 1 0", "pass 1"}));
  EXPECT_TRUE(f.view.IsCommandEnabled(67));
  EXPECT_FALSE(f.view.IsCommandEnabled(30));
  EXPECT_TRUE(f.view.IsCommandEnabled(79));
  f.owner.kind = 1;
  EXPECT_FALSE(f.view.IsCommandEnabled(8));
  EXPECT_FALSE(f.view.IsCommandEnabled(0));
  EXPECT_TRUE(f.view.IsCommandEnabled(15));
  f.owner.hasDocument = false;
  EXPECT_TRUE(f.view.IsCommandEnabled(8));
  EXPECT_FALSE(f.view.IsCommandChecked(40));
  // Command 40 selects the first word by keys; twice leaves no selection.
  std::uint32_t from = 0;
  std::uint32_t to = 0;
  EXPECT_TRUE(f.view.DoCommand(40, 0));
  EXPECT_TRUE(f.view.IsCommandChecked(40));
  EXPECT_TRUE(f.text.GetPaginator().Selection().GetSelectionRange(from, to));
  EXPECT_TRUE(f.view.DoCommand(40, 0));
  EXPECT_FALSE(f.view.IsCommandChecked(40));
  EXPECT_FALSE(f.text.GetPaginator().Selection().GetSelectionRange(from, to));
}

// By keys the selection moves a word at a time with its anchor, extends
// once action 23 fixed the anchor, and ends with 24.
TEST(PageView, SelectionByKeys) {
  Fixture f;
  Paginator& paginator = f.text.GetPaginator();
  std::uint32_t from = 0;
  std::uint32_t to = 0;
  ASSERT_TRUE(f.view.DoCommand(40, 0));
  ASSERT_TRUE(paginator.Selection().GetSelectionRange(from, to));
  const std::uint32_t first = from;
  EXPECT_TRUE(f.Key(4, 0, 4));
  ASSERT_TRUE(paginator.Selection().GetSelectionRange(from, to));
  EXPECT_GT(from, first);
  const std::uint32_t second = from;
  EXPECT_TRUE(f.Key(23, 0, 23));
  EXPECT_EQ(f.view.GetSelectMode(), 3u);
  EXPECT_TRUE(f.Key(260, 0, 260));
  ASSERT_TRUE(paginator.Selection().GetSelectionRange(from, to));
  EXPECT_EQ(from, second);
  EXPECT_TRUE(f.Key(24, 0, 24));
  EXPECT_EQ(f.view.GetSelectMode(), 0u);
  EXPECT_FALSE(paginator.Selection().GetSelectionRange(from, to));
}

TEST(PageView, TapsFollowLinksAndTurnPagesAtTheSides) {
  Fixture f;
  // The first press gives the control the focus: it never turns the page.
  EXPECT_FALSE(f.view.OnPointerDown(Point{230, 200}));
  (void)f.view.OnPointerUp(Point{230, 200});
  EXPECT_TRUE(f.owner.calls.empty());
  // A press on the second link focuses it and its release follows it.
  EXPECT_TRUE(f.view.OnPointerDown(Point{30, 8}));
  EXPECT_EQ(f.owner.GetFocusedArea(), 1);
  EXPECT_TRUE(f.view.OnPointerUp(Point{30, 8}));
  EXPECT_EQ(f.owner.calls, (std::vector<std::string>{"activate b"}));
  EXPECT_EQ(f.owner.GetFocusedArea(), PageViewOwner::kNoArea);
  // Without pen selection a press beside the links ends the gesture.
  f.owner.calls.clear();
  EXPECT_FALSE(f.view.OnPointerDown(Point{230, 200}));
  EXPECT_FALSE(f.view.OnPointerUp(Point{230, 200}));
  EXPECT_TRUE(f.owner.calls.empty());
  // With it, taps at the sides turn the page and a tap between shows the
  // word; a drag further than the tolerance is no tap.
  f.owner.penSelection = true;
  for (Point tap : {Point{230, 200}, Point{10, 200}, Point{120, 200}}) {
    EXPECT_TRUE(f.view.OnPointerDown(tap));
    EXPECT_TRUE(f.view.OnPointerUp(tap));
  }
  EXPECT_TRUE(f.view.OnPointerDown(Point{120, 200}));
  EXPECT_TRUE(f.view.OnPointerMove(true, Point{120, 209}));
  EXPECT_EQ(f.view.GetSelectMode(), 1u);
  EXPECT_TRUE(f.view.OnPointerUp(Point{120, 209}));
  EXPECT_EQ(f.owner.calls,
            (std::vector<std::string>{"page 2", "page 1", "word 120,200", "word 120,209"}));
  EXPECT_EQ(f.view.GetSelectMode(), 0u);
}

TEST(PageView, ScrollInformationAndArrange) {
  Fixture f;
  Paginator& paginator = f.text.GetPaginator();
  std::uint32_t position = 0;
  std::uint32_t length = 0;
  std::uint32_t total = 0;
  ASSERT_TRUE(f.view.GetScrollInfo(position, length, total));
  EXPECT_EQ(position, 0u);
  EXPECT_EQ(length, paginator.GetCurrentPageLength());
  EXPECT_EQ(total, paginator.GetSourceLength() - paginator.GetHomeStart());
  Rect out{1, 2, 3, 4};
  (void)f.view.Arrange(out, Rect{0, 0, 240, 320});
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_TRUE(f.owner.calls.empty());
  (void)f.view.Arrange(out, Rect{0, 0, 200, 300});
  EXPECT_EQ(f.owner.calls, (std::vector<std::string>{"relayout"}));
  EXPECT_EQ(paginator.Geometry().GetPageRect(), (Rect{0, 0, 200, 300}));
  EXPECT_TRUE(f.view.IsArranged());
  f.owner.hasDocument = false;
  EXPECT_FALSE(f.view.GetScrollInfo(position, length, total));
}

}  // namespace
}  // namespace nubrio::test
