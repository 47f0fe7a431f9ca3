/*
 * Searches short plain and markup texts and long random ones, and compares the positions of the
 * hits with expected ones. ChunkedStream plays the document: it hands out slices of a string and
 * converts between indexes in a slice and scaled positions. MakeSearcher joins a searcher of the
 * fitting kind to it. FindNext takes and updates position and direction, so repeated calls with
 * the same variables walk from hit to hit. Hits turns such a walk into one string, which makes
 * forward and backward runs easy to compare.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/text/TextStream.h"
#include "script/search/MarkupTextSearcher.h"
#include "script/search/PlainTextSearcher.h"
#include "tests/script/support/ScriptRun.h"

namespace nubrio {
namespace {

using test::Utf16;

// A text served in chunks of a few units, each unit counting scale
// positions, as the text of a book in a two-byte code page would.
class ChunkedStream final : public TextStream {
 public:
  // chunk and scale are used as divisors below, so neither may be 0.
  ChunkedStream(std::u16string text, uint32_t chunk, uint32_t scale, bool markup)
      : m_text(std::move(text)), m_chunk(chunk), m_scale(scale), m_markup(markup) {}

  void Close() override {}
  // Serves the whole chunk that holds offset, not one that starts there. With chunks of 3 units at
  // scale 2, offset 9 is unit 4, so the chunk begins at unit 3 and position 6. An offset at or
  // past the end gives false, which is how the text's end is told.
  bool GetChunk(uint32_t offset, ChunkDescriptor& chunk, uint32_t, bool) override {
    const uint32_t unit = offset / m_scale;
    if (unit >= m_text.size()) return false;
    const uint32_t first = unit / m_chunk * m_chunk;
    chunk = {};
    chunk.start = chunk.recordStart = first * m_scale;
    // Points into m_text without a copy, so the slice lasts as long as the stream does and
    // ReleaseChunk has nothing to free.
    chunk.data = m_text.data() + first;
    // The last chunk may be shorter: 10 units in chunks of 3 leave 1.
    chunk.length = std::min<uint32_t>(m_chunk, static_cast<uint32_t>(m_text.size()) - first);
    chunk.chunkId = 1;
    return true;
  }
  void ReleaseChunk(uint16_t) override {}
  // Positions grow by scale for each unit, and SectionOffsetToChunk undoes this, rounding down to
  // a unit. With recordStart 6 and scale 2, index 1 is position 8, and both 8 and 9 lead back to
  // index 1.
  uint32_t ChunkToSectionOffset(uint32_t recordStart, uint32_t index, uint32_t) override {
    return recordStart + index * m_scale;
  }
  uint32_t SectionOffsetToChunk(uint32_t recordStart, uint32_t offset, uint32_t) override {
    return (offset - recordStart) / m_scale;
  }
  uint32_t GetTextLength() override { return static_cast<uint32_t>(m_text.size()) * m_scale; }
  int32_t GetCodePage() override { return 65002; }
  uint32_t GetDocumentKind() override { return m_markup ? kMarkupDocument : kPlainTextDocument; }
  uint16_t GetLanguage() override { return 0; }

 private:
  std::u16string m_text;
  uint32_t m_chunk;
  uint32_t m_scale;
  bool m_markup;
};

// markup has to agree with the flag the stream was built with, which GetDocumentKind reports: the
// class is chosen from the argument, not from the stream.
std::unique_ptr<TextSearcher> MakeSearcher(TextStream& stream, bool markup) {
  std::unique_ptr<TextSearcher> searcher;
  if (markup) {
    searcher = std::make_unique<MarkupTextSearcher>();
  } else {
    searcher = std::make_unique<PlainTextSearcher>();
  }
  searcher->SetSource(stream);
  return searcher;
}

// position starts at 0 for a backward search too, so kLast alone has to send the search to the end
// of the text. Both position and direction are declared outside the loop because each call goes on
// from what the one before left in them.
std::string Hits(TextSearcher& searcher, const std::u16string& pattern, uint32_t flags, bool back) {
  SearchDirection direction = back ? SearchDirection::kLast : SearchDirection::kFirst;
  uint32_t position = 0;
  SearchMatch match;
  std::string hits;
  // The limit of 100 ends the loop if a search keeps finding the same place; the comparison then
  // fails instead of the test hanging.
  for (int i = 0; i < 100 && searcher.FindNext(StringSlice(pattern), position, match, flags, direction); ++i) {
    hits += std::to_string(match.start) + "-" + std::to_string(match.end) + " ";
  }
  return hits;
}

constexpr uint32_t kFold = SearchFlag::kFoldCase;
constexpr uint32_t kWord = SearchFlag::kWholeWord;

// Every case in chunks of 1, 3 and 64 units; at one and at two positions
// per unit (the hits then double).
TEST(TextSearcher, PlacesEveryMatchExactly) {
  // forward lists the hits as start-end in units of text, each followed by a blank; an empty
  // string means no hit. Positions count the markup as written, so a hit can be longer than its
  // pattern.
  struct Case {
    bool markup;
    const char* text;
    const char* pattern;
    uint32_t flags;
    const char* forward;
  };
  // In the markup sentence, "& dog ran" is found at 18-33: the entity counts as one character and
  // the line break with its two blanks as one blank, yet the hit covers all fifteen units of
  // source. Hits do not overlap, so aa is found twice in aaaa, not three times. An empty pattern,
  // a word in an attribute and a word behind an unclosed tag give no hit.
  const Case cases[] = {
      {false, "The cat sat. Cats concatenate; CAT", "cat", kFold | kWord, "4-7 31-34 "},
      {false, "The cat sat. Cats concatenate; CAT", "cat", kFold, "4-7 13-16 21-24 31-34 "},
      {false, "The cat sat. Cats concatenate; CAT", "cat", 0, "4-7 21-24 "},
      {false, "CAT", "cat", kFold | kWord, "0-3 "},
      {false, "aaaa", "aa", 0, "0-2 2-4 "},
      {false, "cat", "", 0, ""},
      {false, "catalogue cat", "cat", kWord, "10-13 "},
      {false, "\u00C9t\u00E9 \u00E9T\u00C9", "\u00E9t\u00E9", kFold, "0-3 4-7 "},
      {true, "<p>The <b>c</b>at &amp; dog\n  ran</p>", "cat", kFold, "10-17 "},
      {true, "<p>The <b>c</b>at &amp; dog\n  ran</p>", "& dog ran", 0, "18-33 "},
      {true, "<p>The <b>c</b>at &amp; dog\n  ran</p>", "ran", kWord, "30-33 "},
      {true, "<a href=\"cat\">dog</a> cat", "cat", 0, "22-25 "},
      {true, "a&nbsp;cat&#x41;", "cat", kWord, "" },
      {true, "a&nbsp;cat", "cat", kWord, "7-10 "},
      {true, "x&#65;&#x42;", "ab", kFold, "1-12 "},
      {true, "unclosed <b cat", "cat", 0, ""},
      // Cells, blocks and line breaks end words as white space does; the
      // tags of type styles do not.
      {true, "<table><tr><td>cat</td><td>dog</td></tr></table>", "cat", kWord, "15-18 "},
      {true, "<table><tr><td>cat</td><td>dog</td></tr></table>", "dog", kWord, "27-30 "},
      {true, "<td>cat</td><td>dog</td>", "catdog", 0, ""},
      {true, "<td>cat</td>\n<td>dog</td>", "cat dog", 0, "4-20 "},
      {true, "one<br/>two<BR>three", "two", kWord, "8-11 "},
      {true, "<P>cat</P><H1 class=x>dog</H1>", "dog", kFold | kWord, "22-25 "},
      {true, "<p>c<b>a</b>t</p>", "cat", kWord, "3-13 "},
  };
  for (const Case& c : cases) {
    for (uint32_t chunk : {1u, 3u, 64u}) {
      for (uint32_t scale : {1u, 2u}) {
        ChunkedStream stream(Utf16(c.text), chunk, scale, c.markup);
        std::unique_ptr<TextSearcher> searcher = MakeSearcher(stream, c.markup);
        std::string expected;
        std::vector<std::string> backward;
        // Scales the expected hits and collects them in reverse as well: at scale 2, "4-7 "
        // becomes "8-14 ". Each hit in the table needs its trailing blank. Without one, blank is
        // npos, blank + 1 wraps to 0, and rest would not get shorter.
        for (std::string_view rest = c.forward; !rest.empty();) {
          const size_t dash = rest.find('-');
          const size_t blank = rest.find(' ');
          const std::string hit = std::to_string(std::stoul(std::string(rest.substr(0, dash))) * scale) + "-" +
                                  std::to_string(std::stoul(std::string(rest.substr(dash + 1, blank - dash - 1))) * scale) +
                                  " ";
          expected += hit;
          backward.insert(backward.begin(), hit);
          rest.remove_prefix(blank + 1);
        }
        std::string reversed;
        for (const std::string& hit : backward) reversed += hit;
        EXPECT_EQ(Hits(*searcher, Utf16(c.pattern), c.flags, false), expected)
            << c.text << " / " << c.pattern << " chunk " << chunk << " scale " << scale;
        // The same searcher now runs backward after its forward walk has run out, so nothing left
        // from the first walk may affect the second.
        EXPECT_EQ(Hits(*searcher, Utf16(c.pattern), c.flags, true), reversed)
            << c.text << " / " << c.pattern << " back, chunk " << chunk << " scale " << scale;
      }
    }
  }
}

// Plain hits are those of a naive search that goes on from each match's
// end, over texts long enough for several backward windows.
TEST(TextSearcher, PlainHitsEqualANaiveSearch) {
  // The fixed seed makes repeated runs search the same texts. With only three letters, patterns of
  // one to four units occur often and can overlap themselves.
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    std::u16string text(static_cast<size_t>(5000 + random() % 20000), u'a');
    for (char16_t& c : text) c = static_cast<char16_t>(u'a' + random() % 3);
    // Taken from within the first 103 units of the text, so there is at least one hit.
    const std::u16string pattern = text.substr(random() % 100, 1 + random() % 4);
    std::string expected;
    std::vector<std::string> forward;
    for (size_t at = text.find(pattern); at != std::u16string::npos; at = text.find(pattern, at + pattern.size())) {
      forward.push_back(std::to_string(at) + "-" + std::to_string(at + pattern.size()) + " ");
    }
    for (const std::string& hit : forward) expected += hit;
    ChunkedStream stream(text, 1000, 1, false);
    std::unique_ptr<TextSearcher> searcher = MakeSearcher(stream, false);
    SearchDirection direction = SearchDirection::kFirst;
    uint32_t position = 0;
    SearchMatch match;
    std::string found;
    while (searcher->FindNext(StringSlice(pattern), position, match, 0, direction)) {
      found += std::to_string(match.start) + "-" + std::to_string(match.end) + " ";
    }
    EXPECT_EQ(found, expected);
    // Backward, each hit is the last whole match before the position.
    direction = SearchDirection::kLast;
    // position still holds what the forward walk left in it; a search with kLast must not depend
    // on that.
    ASSERT_TRUE(searcher->FindNext(StringSlice(pattern), position, match, 0, direction) || forward.empty());
    if (!forward.empty()) {
      // The last occurrence need not be the last forward hit: in aaa the forward search finds aa
      // at 0, while rfind gives 1.
      EXPECT_EQ(match.start, text.rfind(pattern));
    }
  }
}

class Cancelling final : public SearchProgress {
 public:
  // Agrees to go on once and refuses from the second call on, as asked becomes 1 and then 2.
  bool Continue(uint32_t, uint32_t) override { return ++asked < 2; }
  int asked = 0;
};

TEST(TextSearcher, ProgressMayCancel) {
  for (bool markup : {false, true}) {
    std::u16string text;
    // Puts 5000 units before the word, so progress is asked a second time before the search can
    // reach it.
    for (int i = 0; i < 2500; ++i) text += u"x ";
    ChunkedStream stream(text + u"cat", 10, 1, markup);
    std::unique_ptr<TextSearcher> searcher = MakeSearcher(stream, markup);
    Cancelling progress;
    searcher->SetProgress(&progress);
    SearchDirection direction = SearchDirection::kFirst;
    uint32_t position = 0;
    SearchMatch match;
    bool cancelled = false;
    // A false result would also mean that there is no hit; the flag passed last tells a cancelled
    // search from one that ran to the end.
    EXPECT_FALSE(searcher->FindNext(StringSlice(u"cat"), position, match, 0, direction, &cancelled));
    EXPECT_TRUE(cancelled);
    // Cancelling leaves direction as it was, so the same call can begin the search again.
    EXPECT_EQ(direction, SearchDirection::kFirst);
  }
}

}  // namespace
}  // namespace nubrio
