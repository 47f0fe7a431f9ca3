/*
 * Drives the find logic over a short text held in memory. The finder obtains its searcher from a
 * factory, keeps a direction and a place between calls, and reports a hit through the match passed
 * in. The direction changes with the outcome of each search, so the order of the calls matters and
 * a test sets the direction again when it needs a known start.
 */
#include "library/dialogs/TextFinder.h"

#include <gtest/gtest.h>

#include "book/stream/MemoryTextStream.h"
#include "script/search/PlainTextSearcher.h"

namespace nubrio {
namespace {

// Holds the text that the searchers read, so it must outlive the finders made from it.
class TextFinderTest : public ::testing::Test {
 protected:
  TextFinderTest() {
    // The word "one" starts at offsets 0, 8 and 18, which are the hits expected below.
    EXPECT_TRUE(m_text.AppendPiece(StringSlice(std::u16string_view(u"one two one three one"))));
  }

  // The factory captures the fixture and points a new searcher at m_text whenever it is called;
  // the finder must therefore not be used after the fixture is gone.
  TextFinder MakeFinder() {
    return TextFinder([this] {
      auto searcher = std::make_unique<PlainTextSearcher>();
      searcher->SetSource(m_text);
      return std::unique_ptr<TextSearcher>(std::move(searcher));
    });
  }

  MemoryTextStream m_text;
};

TEST_F(TextFinderTest, DirectionsSwitchAfterHitsAndWrapAfterMisses) {
  TextFinder finder = MakeFinder();
  const StringSlice one(std::u16string_view(u"one"));
  SearchMatch match;
  // First becomes Next after a hit; Next past the last hit misses and turns
  // to First, which finds the first hit again.
  finder.SetDirection(SearchDirection::kFirst);
  ASSERT_EQ(finder.Find(one, false, false, match), TextFinder::Result::kFound);
  EXPECT_EQ(match.start, 0u);
  EXPECT_EQ(finder.GetDirection(), SearchDirection::kNext);
  ASSERT_EQ(finder.Find(one, false, false, match), TextFinder::Result::kFound);
  EXPECT_EQ(match.start, 8u);
  ASSERT_EQ(finder.Find(one, false, false, match), TextFinder::Result::kFound);
  EXPECT_EQ(match.start, 18u);
  EXPECT_EQ(finder.Find(one, false, false, match), TextFinder::Result::kNotFound);
  EXPECT_EQ(finder.GetDirection(), SearchDirection::kFirst);
  ASSERT_EQ(finder.Find(one, false, false, match), TextFinder::Result::kFound);
  EXPECT_EQ(match.start, 0u);

  // Last becomes Previous; a missed Previous turns to Last.
  finder.SetDirection(SearchDirection::kLast);
  ASSERT_EQ(finder.Find(one, false, false, match), TextFinder::Result::kFound);
  EXPECT_EQ(match.start, 18u);
  EXPECT_EQ(finder.GetDirection(), SearchDirection::kPrevious);
  // Nothing lies before offset 0, so the Previous search misses without stepping back through the
  // earlier hits.
  finder.SetPosition(0);
  EXPECT_EQ(finder.Find(one, false, false, match), TextFinder::Result::kNotFound);
  EXPECT_EQ(finder.GetDirection(), SearchDirection::kLast);

  // A missed First or Last changes nothing; an empty text does nothing.
  finder.SetDirection(SearchDirection::kFirst);
  EXPECT_EQ(finder.Find(StringSlice(std::u16string_view(u"four")), false, false, match),
            TextFinder::Result::kNotFound);
  EXPECT_EQ(finder.GetDirection(), SearchDirection::kFirst);
  EXPECT_EQ(finder.Find(StringSlice(), false, false, match), TextFinder::Result::kNothingToFind);
}

TEST_F(TextFinderTest, CaseAndWholeWordAndNoText) {
  TextFinder finder = MakeFinder();
  SearchMatch match;
  finder.SetDirection(SearchDirection::kFirst);
  // The first flag asks for matching case and the second for whole words. This miss leaves the
  // direction at First, so the next search covers the text from its start.
  EXPECT_EQ(finder.Find(StringSlice(std::u16string_view(u"ONE")), true, false, match), TextFinder::Result::kNotFound);
  EXPECT_EQ(finder.Find(StringSlice(std::u16string_view(u"ONE")), false, false, match), TextFinder::Result::kFound);
  // The hit above turned the direction to Next. Back at First, the miss of "thr" comes from the
  // whole-word rule, since it occurs only inside "three", and not from where the search began.
  finder.SetDirection(SearchDirection::kFirst);
  EXPECT_EQ(finder.Find(StringSlice(std::u16string_view(u"thr")), false, true, match), TextFinder::Result::kNotFound);
  // A factory that returns no searcher stands for having no text, which is reported apart from a
  // miss.
  TextFinder none([] { return std::unique_ptr<TextSearcher>(); });
  EXPECT_EQ(none.Find(StringSlice(std::u16string_view(u"one")), false, false, match), TextFinder::Result::kNoText);
}

}  // namespace
}  // namespace nubrio
