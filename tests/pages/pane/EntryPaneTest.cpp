// An index entry's text as pop-up runs: styles, line breaks, runs cut at
// 257 characters, the "More" link and the manual-search link.
#include "pages/pane/EntryPane.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/stream/MemoryTextStream.h"

namespace nubrio {
namespace {

// One recorded call of AppendRun. The texts are copies, and a link kind of 0 with an empty link
// text stands for a run without a link.
struct PaneRun {
  std::u16string text;
  std::uint32_t style = 0;
  std::uint32_t linkKind = 0;
  std::u16string linkText;
};

class RecordingPane final : public EntryRunSink {
 public:
  bool AppendRun(const StringSlice& text, std::uint32_t style, LinkTarget* link) override {
    runs.push_back(PaneRun{std::u16string(text.View()), style, link != nullptr ? static_cast<std::uint32_t>(link->kind) : 0,
                       link != nullptr ? std::u16string(link->text.View()) : std::u16string()});
    // The answer tells the caller whether the pane is full. The run is stored first, so with a
    // limit of 1 the first run is kept and already stops the reading.
    return runs.size() >= limit;
  }
  std::vector<PaneRun> runs;
  std::size_t limit = 1000;
};

std::vector<PaneRun> Spans(std::u16string_view markup, std::vector<TextSpan> spans, std::size_t limit = 1000) {
  MemoryTextStream text;
  EXPECT_TRUE(text.AppendPiece(StringSlice(markup)));
  RecordingPane pane;
  pane.limit = limit;
  (void)AppendMarkupSpans(pane, text, spans);
  return pane.runs;
}

// Puts nothing between the runs, so a line break in the result was in the runs themselves.
std::u16string Joined(const std::vector<PaneRun>& runs) {
  std::u16string all;
  for (const PaneRun& run : runs) {
    all += run.text;
  }
  return all;
}

TEST(EntryPane, StylesAndBreaksFollowTheMarkup) {
  const std::u16string markup = u"<p>a <b>bold <i>both</i></b> x</p><div><p>next</p></div>line<br>end";
  // One span over the whole markup, tags included. Bold counts 1 and italic 2, so the nested
  // "both" has style 3.
  const std::vector<PaneRun> runs = Spans(markup, {{0, static_cast<std::uint32_t>(markup.size())}});
  std::vector<std::pair<std::u16string, std::uint32_t>> seen;
  for (const PaneRun& run : runs) {
    seen.emplace_back(run.text, run.style);
  }
  // Two block tags in a row make one line break.
  EXPECT_EQ(seen, (std::vector<std::pair<std::u16string, std::uint32_t>>{
                      {u"a ", 0}, {u"bold ", 1}, {u"both", 3}, {u" x\nnext\nline\nend", 0}}));
}

TEST(EntryPane, LongTextIsCutIntoRunsOf257AndSpansAreSeparated) {
  std::u16string word(300, u'x');
  std::u16string markup = u"<p>" + word + u"</p>";
  // The span starts behind the 3 characters of "<p>" and covers just the 300 of the word, so the
  // joined runs must give the word back with nothing lost or added at the cut.
  std::vector<PaneRun> runs = Spans(markup, {{3, 300}});
  ASSERT_GE(runs.size(), 2u);
  EXPECT_GE(runs[0].text.size(), 257u);
  EXPECT_LT(runs[0].text.size(), 257u + 30u) << "a run passes 257 by one token at most";
  EXPECT_EQ(Joined(runs), word);

  // The spans cover "one" and "two" but not the space at 3; the line break in the result is the
  // separator put between spans.
  runs = Spans(u"one two", {{0, 3}, {4, 3}});
  EXPECT_EQ(Joined(runs), u"one\ntwo");
  // A full pane stops the reading.
  runs = Spans(u"<p>a <b>b</b> c</p>", {{0, 19}}, 1);
  EXPECT_EQ(runs.size(), 1u);
  // Spans past the text end where the text ends.
  runs = Spans(u"abc", {{1, 0xFFFFFFFF}});
  // Start 1 plus this length wraps to 0 in 32 bits, so the end has to be limited without trusting
  // that sum.
  EXPECT_EQ(Joined(runs), u"bc");
}

TEST(EntryPane, TheSearchLinkEscapesItsTexts) {
  StringSlice script;
  ASSERT_TRUE(BuildIndexSearchScript(StringSlice(std::u16string_view(u"O'Hara")),
                                     StringSlice(std::u16string_view(u"a\"b")), script));
  // Each quote in the texts gets a backslash, so that it cannot end the script's string early. The
  // first text goes to window.open and the second to the last argument of index_search.
  EXPECT_EQ(script.View(), u"window.open('O\\'Hara','');index_search('','','a\\\"b')");
  RecordingPane pane;
  BuildIndexSearchLink(pane, StringSlice(std::u16string_view(u"d")), StringSlice(std::u16string_view(u"w")),
                       StringSlice());
  ASSERT_EQ(pane.runs.size(), 1u);
  EXPECT_EQ(pane.runs[0].text, u"manual search");
  EXPECT_EQ(pane.runs[0].style, kEntrySearchLinkStyle);
  EXPECT_EQ(pane.runs[0].linkKind, static_cast<std::uint32_t>(LinkKind::kScript));
  // A table without a display text gets no link.
  AppendEntryLink(pane, StringSlice(), StringSlice(std::u16string_view(u"d")), 3);
  EXPECT_EQ(pane.runs.size(), 1u);
}

}  // namespace
}  // namespace nubrio
