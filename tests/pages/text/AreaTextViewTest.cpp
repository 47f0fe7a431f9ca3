/*
 * Checks how a view breaks styled runs into lines, which lines it draws when they do not fit, and
 * how its links are reached by key and by tap. Make builds the view with font and box set before
 * the runs are added, and Drawn gives the drawn lines as "index:text" for comparison. The expected
 * heights follow one rule: 16 for each line and 6 more for the view. The key and pointer tests
 * draw the view first, since the link areas they use must be placed.
 */
#include "pages/text/AreaTextView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/view/KeyEvent.h"
#include "gui/view/PopupView.h"
#include "platform/backend/HeadlessBackend.h"
#include "tests/gui/support/ControlHarness.h"

namespace nubrio {
namespace {

struct RunSpec {
  std::uint32_t style;
  std::u16string text;
};

class LinkLog final : public AreaTextLinkFollower {
 public:
  bool FollowAreaLink(const LinkTarget& link, const Point& /*point*/) override {
    followed.emplace_back(link.text.View());
    return true;
  }
  std::vector<std::u16string> followed;
};

class AreaTextViewTest : public ::testing::Test {
 protected:
  // Replaces the view of an earlier call, so a reference returned before is no longer valid. The
  // bounds come before the runs because a view that is not fixed limits its text by the size of
  // its box.
  AreaTextView& Make(bool fixed, Size box, const std::vector<RunSpec>& runs) {
    m_view = std::make_unique<AreaTextView>(nullptr, fixed);
    (void)m_view->SetParent(&m_harness.Surface());
    m_view->SetFont(16, test::kTestFace);
    m_view->SetBounds(Rect{0, 0, box.width, box.height});
    for (const RunSpec& run : runs) {
      (void)m_view->AppendRun(StringSlice(run.text), run.style, nullptr);
    }
    return *m_view;
  }

  // "index:text" per drawn line.
  std::vector<std::string> Drawn() {
    std::vector<std::string> out;
    for (const AreaTextView::DrawnLine& line : m_view->DescribeDrawnLines()) {
      // Narrows each character to a byte, which keeps ASCII only; the test with CJK text therefore
      // counts its lines instead.
      out.push_back(std::to_string(line.index) + ":" + std::string(line.text.begin(), line.text.end()));
    }
    return out;
  }

  void TearDown() override {
    // A test that builds its own view leaves this one empty.
    if (m_view) {
      m_view->Detach();
    }
  }

  platform::HeadlessBackend m_backend;
  test::ControlHarness m_harness;
  std::unique_ptr<AreaTextView> m_view;
};

// Forty lines "L00".."L39", the run of line keepLine (if any) kept.
std::vector<RunSpec> FortyLines(int keepLine) {
  std::vector<RunSpec> runs;
  for (int i = 0; i < 40; ++i) {
    std::u16string text = u"L";
    text += static_cast<char16_t>(u'0' + i / 10);
    text += static_cast<char16_t>(u'0' + i % 10);
    // The last line has no break. Forty lines of 3 characters and 39 breaks make the 159
    // characters the test expects.
    if (i < 39) {
      text += u'\n';
    }
    runs.push_back({i == keepLine ? AreaTextView::kStyleKeep : 0u, text});
  }
  return runs;
}

// Appends to the lines passed in, so that an expected list can go on behind a marker line.
std::vector<std::string> Lines(int from, int to, std::vector<std::string> before = {}) {
  for (int i = from; i <= to; ++i) {
    before.push_back(std::to_string(i) + ":L" + std::to_string(i / 10) + std::to_string(i % 10));
  }
  return before;
}

TEST_F(AreaTextViewTest, CutsInTheMiddleOrAtTheBottom) {
  struct Case {
    int keep;
    Size box;
    Size size;
    std::vector<std::string> lines;
  };
  std::vector<std::string> middle = Lines(0, 5);
  middle.push_back("6: [...]");
  middle = Lines(35, 39, middle);
  const Case cases[] = {
      {35, {200, 198}, {200, 198}, middle},
      // The lines from the keep line fill the box: no marker.
      {30, {200, 166}, {200, 166}, Lines(30, 39)},
      {-1, {200, 198}, {200, 198}, Lines(0, 11)},
      // Taller than the box from the keep line on: its first lines fill it.
      {20, {200, 166}, {200, 166}, Lines(20, 29)},
      {-1, {200, 700}, {200, 646}, Lines(0, 39)},
  };
  for (const Case& c : cases) {
    AreaTextView& view = Make(true, c.box, FortyLines(c.keep));
    Size size;
    view.GetSize(size);
    EXPECT_EQ(size, c.size) << c.keep;
    // The counts cover the whole text, however few lines are drawn.
    EXPECT_EQ(view.GetLineCount(), 40u);
    EXPECT_EQ(view.GetCharacterCount(), 159u);
    EXPECT_EQ(Drawn(), c.lines) << c.keep;
  }
}

TEST_F(AreaTextViewTest, BreaksAfterPunctuationBetweenCjkAndClipsLongWords) {
  struct Case {
    std::u16string text;
    Size box;
    Size size;
    std::vector<std::string> lines;
  };
  // The comma stays on its line, and the space at a break is dropped. A word wider than the box
  // stays one line, and "\r\n" and "\n\r" each count as a single break.
  const Case cases[] = {
      {u"a,b", {26, 60}, {26, 38}, {"0:a,", "1:b"}},
      {u"ab cd", {60, 60}, {60, 22}, {"0:ab cd"}},
      {u"ab cd", {38, 60}, {38, 38}, {"0:ab", "1:cd"}},
      {u"abcdef", {30, 60}, {30, 22}, {"0:abcdef"}},
      {u"x\r\ny\n\rz", {60, 80}, {60, 54}, {"0:x", "1:y", "2:z"}},
  };
  for (const Case& c : cases) {
    AreaTextView& view = Make(true, c.box, {{0, c.text}});
    Size size;
    view.GetSize(size);
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(Drawn(), c.lines);
  }
  // Two ideographs with no space between them still break, since the box has room for one on a
  // line.
  AreaTextView& cjk = Make(true, {20, 80}, {{0, u"\u4e00\u4e8c"}});
  EXPECT_EQ(cjk.DescribeDrawnLines().size(), 2u);
}

TEST_F(AreaTextViewTest, EmptyRunsAndTheBudget) {
  AreaTextView& view = Make(false, {100, 40}, {});
  // Starts at a size other than the expected one, so GetSize must really write the zeros.
  Size size{1, 1};
  view.GetSize(size);
  EXPECT_EQ(size, (Size{0, 0}));
  // AppendRun answers true when the view takes no more text. An empty run is not stored, but it
  // does not mean the view is full.
  EXPECT_FALSE(view.AppendRun(StringSlice(), 0, nullptr));
  EXPECT_EQ(view.GetRunCount(), 0u);
  // 100 x 40 x 5/4 = 5000 pixels, 128 a character: the first run is cut
  // at 40 characters, the next refused, a keep run still taken.
  const std::u16string long_(100, u'x');
  // 39 characters use 4992 of the 5000 pixels and the fortieth passes them, so the cut comes after
  // 40. The answer is still false, as part of the run was taken.
  EXPECT_FALSE(view.AppendRun(StringSlice(long_), 0, nullptr));
  EXPECT_EQ(view.GetCharacterCount(), 40u);
  EXPECT_TRUE(view.AppendRun(StringSlice(std::u16string_view(u"more")), 0, nullptr));
  EXPECT_FALSE(view.AppendRun(StringSlice(std::u16string_view(u"kept")), AreaTextView::kStyleKeep, nullptr));
  // The 40 characters of the cut run and the 4 of "kept"; "more" was refused and is not counted.
  EXPECT_EQ(view.GetCharacterCount(), 44u);
}

TEST_F(AreaTextViewTest, NotFixedGrowsItsWidthUntilTheTextFits) {
  std::u16string words;
  for (int i = 0; i < 60; ++i) {
    words += u"word ";
  }
  AreaTextView& view = Make(false, {240, 320}, {{0, words}});
  Size size;
  view.GetSize(size);
  EXPECT_LE(size.width, 240);
  EXPECT_LE(size.height, 320);
  // Growing the width must not stop at a narrow column: the text has to be wider than a quarter of
  // its height.
  EXPECT_GT(size.width, size.height / 4);
  // Every line is drawn, so the text fitted without being cut.
  EXPECT_EQ(view.GetLineCount(), static_cast<std::uint32_t>(view.DescribeDrawnLines().size()));
}

TEST_F(AreaTextViewTest, KeysStepThroughLinksAndActivate) {
  AreaTextView& view = Make(true, {200, 200}, {});
  LinkLog log;
  view.SetLinkFollower(&log);
  for (const char16_t* url : {u"one", u"two", u"three"}) {
    RefPtr<LinkTarget> link;
    // The local reference ends with each round of the loop, yet the link is followed later, so the
    // view has to hold it itself.
    link.Adopt(new LinkTarget(LinkKind::kUrl, StringSlice(std::u16string_view(url)), 0));
    (void)view.AppendRun(StringSlice(std::u16string_view(url)), AreaTextView::kStyleLink, link.Get());
    (void)view.AppendRun(StringSlice(std::u16string_view(u" plain ")), 0, nullptr);
  }
  Rect rest;
  (void)view.Arrange(rest, Rect{0, 0, 200, 200});
  view.Draw(nullptr);
  ASSERT_TRUE(view.AreAreasPlaced());
  struct Step {
    std::uint32_t code;
    std::int32_t focus;
  };
  // 11 and 1037 step forward, 12 and 1038 back. With nothing focused, the first step reaches link
  // 0; going on from 2 wraps to 0 and back from 0 wraps to 2. 99 is taken but leaves the focus on
  // 1.
  const Step steps[] = {{11, 0}, {1037, 1}, {11, 2}, {11, 0}, {12, 2}, {1038, 1}, {99, 1}};
  for (const Step& step : steps) {
    KeyEvent key;
    key.code = step.code;
    EXPECT_TRUE(view.HandleKey(key));
    EXPECT_EQ(view.GetFocusedArea(), step.focus) << step.code;
  }
  KeyEvent activate;
  activate.code = AreaTextView::kKeyActivate;
  (void)view.HandleKey(activate);
  // The steps above ended on area 1, so activating follows the second link.
  ASSERT_EQ(log.followed.size(), 1u);
  EXPECT_EQ(log.followed[0], u"two");
  // A tap on the third link's text follows it.
  const Rect third = view.GetArea(2)->GetBounds();
  const Point inside{third.x + 1, third.y + 1};
  (void)view.OnPointerDown(inside);
  (void)view.OnPointerUp(inside);
  ASSERT_EQ(log.followed.size(), 2u);
  EXPECT_EQ(log.followed[1], u"three");
}

TEST_F(AreaTextViewTest, APopupsTextClosesItOnAnyOtherKey) {
  PopupView popup(&m_harness.Surface(), false, false);
  // The view's parent is the popup, which is what makes an unknown key close something; under a
  // plain surface such a key changes nothing.
  AreaTextView view(nullptr, false);
  (void)view.SetParent(&popup);
  view.SetFont(16, test::kTestFace);
  view.SetBounds(Rect{0, 0, 100, 100});
  (void)view.AppendRun(StringSlice(std::u16string_view(u"text")), 0, nullptr);
  popup.PlaceAt(Rect{10, 10, 100, 40}, nullptr, false);
  (void)popup.SetOpen(true);
  ASSERT_TRUE(popup.IsOpen());
  KeyEvent key;
  key.code = 5;
  EXPECT_TRUE(view.HandleKey(key));
  EXPECT_FALSE(popup.IsOpen());
  // This view is not the fixture's, so TearDown does not detach it; that is done here while the
  // popup still exists.
  view.Detach();
}

}  // namespace
}  // namespace nubrio
