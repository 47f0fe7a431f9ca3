#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/stream/ByteStream.h"
#include "layout/markup/MarkupReader.h"
#include "tests/layout/support/MemoryReader.h"
#include "tests/layout/support/PagedText.h"
#include "tests/support/GoldenFile.h"

namespace nubrio::test {
namespace {

struct MarkupCase {
  const char* name;
  const char* text;
};

// Each case's item stream is checked against its dump under
// tests/layout/golden/markup/; the same stream must come out of the text cut
// into blocks of 3 characters, and out of readers restored after every item.
const MarkupCase kCases[] = {
    {"paragraphs", "<html><body><p>one<p>two</body></html>"},
    {"entities", "<html><body>caf&eacute; AT&amp;T</body></html>"},
    {"inline_end_inside_block", "<html><body><b><p>x</b>y</body></html>"},
    {"table_cells", "<html><body><table><tr><td>a<td>b<th>c</table><td>d</body></html>"},
    {"before_body", "x<p>y<br><hr><html><body>z"},
    {"lone_less_than", "<html><body>a < 5 and more > c</body></html>"},
    {"long_word", "<html><body>abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrs tail</body></html>"},
    {"joins", "<html><body>a&amp;&amp;&amp;&amp;&amp;&amp;&amp;b c&#768;d</body></html>"},
    {"script", "<html><body><script>if (a<b) x();</b></script>done</body></html>"},
    {"comment_and_cdata", "<html><body><!-- <p> -->x<![CDATA[<y>]]>z<!---->w</body></html>"},
    {"quoted_value_with_greater", "<html><body><a href=\"x>y\">link</a></body></html>"},
    {"attributes",
     "<html><body><font size=+1 color=\"#f80\" face='Arial, x' bogus=1 lang = fr>t</font>"
     "<p align=center nowrap>u<p title=\"a &amp; b\" id=z/>v</body></html>"},
    {"non_joiner", "<html><body>ab&zwnj;cd&zwnj;</body></html>"},
    {"declarations", "<?xml version=\"1.0\"?><!DOCTYPE html><html><body>x</body></html>"},
    {"nested_tables", "<html><body><table><tr><td><table><tr><td>in</td></tr></table>out</td></tr></table></body></html>"},
    {"references", "<html><body>&#x1F600;&#xG;&#65;&bogus;&#0;&#xD800;&#1114112;&lt</body></html>"},
    {"cjk", "<html><body>x\xe4\xb8\xad\xe6\x96\x87y</body></html>"},
    {"empty_elements", "<html><body>a<br></br>b<img src=a.gif/>c<hr/></body></html>"},
    {"lists", "<html><body><ul><li>a<li>b</ul><dl><dt>t<dd>d<dt>u</dl></body></html>"},
    {"forms", "<html><body><form><select><option>a<option>b</select><input type=text></form></body></html>"},
    {"unknown_tags", "<html><body><section><nav>x</nav></section><span>y</span></body></html>"},
    {"ignored_tags", "<html><body><p vrp:ignore>x</p><div>y</div></body></html>"},
    // An unknown name run straight into what no name holds drops its tag;
    // a known one stays, without a value.
    {"unreadable_attributes",
     "<html><body>a<p foo!>b<p foo\"=1>c<p align!>d<p bogus=1 nowrap>e<img alt=x y!>f</body></html>"},
    // Unknown attributes without a value, as ordinary pages carry them.
    {"bare_attributes",
     "<html><body><table border=1><tr><th nowrap>Name</th><th nowrap>Price</th></tr><tr><td nowrap>Apple</td>"
     "<td>1.20</td></tr></table><hr noshade><ul compact><li>one<li>two</ul><p align=center nowrap>Para</p>"
     "<img src=a.gif ismap/><input disabled/></body></html>"},
};

class MarkupReaderGolden : public testing::TestWithParam<MarkupCase> {};

TEST_P(MarkupReaderGolden, ItemStreamMatchesItsDump) {
  const MarkupCase& item = GetParam();
  MemoryReader whole(item.text, ReaderKind::kMarkup);
  const std::string dump = whole.Dump(false);
  const GoldenResult golden = CompareWithGolden(dump, std::string("tests/layout/golden/markup/") + item.name + ".txt");
  EXPECT_TRUE(golden.matches) << golden.message;

  MemoryReader blocks(item.text, ReaderKind::kMarkup, 3);
  EXPECT_EQ(blocks.Dump(false), dump) << "read in blocks of 3 characters";
  EXPECT_EQ(whole.Dump(true), dump) << "read by readers restored after every item";
}

INSTANTIATE_TEST_SUITE_P(Cases, MarkupReaderGolden, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<MarkupCase>& info) { return info.param.name; });

// The item dump without the source positions that start its lines.
std::string DumpWithoutPositions(std::string_view text) {
  std::istringstream in(MemoryReader(text, ReaderKind::kMarkup).Dump(false));
  std::string out;
  for (std::string line; std::getline(in, line);) {
    out += line.substr(line.find_first_not_of("0123456789 ")) + "\n";
  }
  return out;
}

// An unknown attribute without a value is skipped as one with a value is,
// whatever follows it, and its tag is kept: each element read with a bare
// name in each place gives the items it gives without that name.
TEST(MarkupReader, BareUnknownAttributesAreSkippedWhereverTheyStand) {
  struct Element {
    const char* name;    // as the item dump names it
    const char* before;  // what opens around the tag
    const char* after;   // its content and what closes
  };
  const Element elements[] = {
      {"TD", "<table><tr>", "x</td></tr></table>"}, {"TH", "<table><tr>", "x</th></tr></table>"},
      {"HR", "", "x"},                              {"UL", "", "<li>x</ul>"},
      {"OL", "", "<li>x</ol>"},                     {"DL", "", "<dt>x</dl>"},
      {"IMG", "", "x"},                             {"TABLE", "", "<tr><td>x</table>"},
      {"P", "", "x</p>"},                           {"DIV", "", "x</div>"},
  };
  const char* const bareNames[] = {"nowrap", "noshade", "compact", "ismap",     "hidden",
                                   "defer",  "async",   "noresize", "autofocus", "required"};
  // Each place: the tag's rest with the bare name (%) and without it.
  const struct {
    const char* with;
    const char* without;
  } places[] = {
      {" %>", ">"},           {" %/>", "/>"},         {" % >", " >"},
      {" % id=z>", " id=z>"}, {" id=z %>", " id=z>"}, {" %\tid=\"z\" %>", " id=\"z\">"},
  };
  for (const Element& element : elements) {
    for (const char* bare : bareNames) {
      for (const auto& place : places) {
        std::string with = place.with;
        for (std::size_t at = with.find('%'); at != std::string::npos; at = with.find('%')) {
          with.replace(at, 1, bare);
        }
        const std::string head = std::string("<html><body>") + element.before + "<" + element.name;
        const std::string tail = std::string(element.after) + "</body></html>";
        const std::string expected = DumpWithoutPositions(head + place.without + tail);
        ASSERT_NE(expected.find(std::string("tag ") + element.name), std::string::npos) << head;
        EXPECT_EQ(DumpWithoutPositions(head + with + tail), expected) << head << with << tail;
      }
    }
  }
}

// A name run straight into a character no name holds still drops its tag:
// only white space, "=", "/>" or ">" may follow a name.
TEST(MarkupReader, NameRunIntoOtherCharactersStillDropsItsTag) {
  for (const char* text : {"<p foo!>one", "<p foo\"=1>one", "<p foo/x>one", "<p nowrap!>one"}) {
    const std::string dump = DumpWithoutPositions(std::string("<html><body>") + text + "</body></html>");
    EXPECT_EQ(dump.find("tag P"), std::string::npos) << text << "\n" << dump;
    EXPECT_NE(dump.find("text \"one\""), std::string::npos) << text;
  }
}

// The page of an ordinary table, rule, list and paragraph carrying bare
// attributes shows every cell, the rule, each item and the paragraph on
// lines of their own.
TEST(MarkupReader, BareAttributesKeepThePagesText) {
  PagedText text(
      "<html><body><table border=1><tr><th nowrap>Name</th><th nowrap>Price</th></tr><tr><td nowrap>Apple</td>"
      "<td>1.20</td></tr></table><hr noshade><ul compact><li>one<li>two</ul><p align=center nowrap>Para</p>"
      "</body></html>",
      ReaderKind::kMarkup);
  ASSERT_TRUE(text.IsLaidOut());
  std::istringstream pages(text.Pages(true, false));
  std::vector<std::string> lines;
  for (std::string line; std::getline(pages, line);) {
    if (line.rfind("line ", 0) == 0) {
      lines.push_back(line.substr(line.find('"')));
    }
  }
  // The rule is a line of its own with no text.
  EXPECT_EQ(lines, (std::vector<std::string>{"\"Name\"", "\"Price\"", "\"Apple\"", "\"1.20\"", "\"\"",
                                             "\"one\"", "\"two\"", "\"Para\""}));
}

// Reads to the end and returns the deepest nesting of the tags reported.
std::uint32_t DeepestNesting(ItemSource& reader) {
  std::uint32_t depth = 0;
  std::uint32_t deepest = 0;
  for (ItemResult result = reader.Next(); result != ItemResult::kEnd; result = reader.Next()) {
    bool closing = false;
    bool empty = false;
    if (result != ItemResult::kTag) {
      continue;
    }
    (void)reader.GetCurrentTag(closing, empty);
    if (closing) {
      EXPECT_GT(depth, 0u);
      --depth;
    } else if (!empty) {
      deepest = std::max(deepest, ++depth);
    }
  }
  EXPECT_EQ(depth, 0u) << "every tag opened was closed";
  return deepest;
}

TEST(MarkupReader, NestingStopsAtItsCapAndStillCloses) {
  std::string text = "<html><body>";
  for (int i = 0; i < 1500; ++i) {
    text += "<div>";
  }
  text += "deep</body></html>";
  MemoryReader deep(text, ReaderKind::kMarkup);
  EXPECT_EQ(DeepestNesting(deep.Reader()), MarkupReader::kMaxDepth);
}

// A saved state with queued end tags, read back: the rest of the stream is
// the same as reading on. Its bytes: position, depth and queue length as
// big-endian words, the open elements, the queue, zeros to a word, the
// queue's position.
TEST(MarkupReader, RestoredStateWithQueuedEndTagsReadsOnAlike) {
  MemoryReader source("<html><body><ul><li>a<b><i>b<li>c</ul></body></html>", ReaderKind::kMarkup);
  ItemSource& reader = source.Reader();
  ItemResult result = ItemResult::kNothing;
  while ((result = reader.Next()) != ItemResult::kNothing) {
    ASSERT_NE(result, ItemResult::kEnd);
  }
  ByteStream state;
  ASSERT_TRUE(reader.SaveState(state));
  std::string bytes;
  for (std::uint32_t i = 0; i < state.Size(); ++i) {
    bytes += std::to_string(state.ByteAt(i)) + " ";
  }
  // At the second LI: six open elements, the I, B and LI to be closed.
  EXPECT_EQ(bytes, "0 0 0 28 0 0 0 6 0 0 0 3 1 2 38 40 18 16 16 18 40 0 0 0 0 0 0 28 ");
  std::string onward;
  std::string restored;
  for (ItemResult r = reader.Next(); r != ItemResult::kEnd; r = reader.Next()) {
    bool closing = false;
    bool empty = false;
    onward += std::to_string(static_cast<int>(r)) + ":" + std::to_string(reader.GetCurrentTag(closing, empty)) +
              (closing ? "/ " : " ");
  }
  std::unique_ptr<ItemSource> fresh = source.MakeReader();
  state.SetPosition(0);
  ASSERT_TRUE(fresh->RestoreState(state));
  for (ItemResult r = fresh->Next(); r != ItemResult::kEnd; r = fresh->Next()) {
    bool closing = false;
    bool empty = false;
    restored += std::to_string(static_cast<int>(r)) + ":" + std::to_string(fresh->GetCurrentTag(closing, empty)) +
                (closing ? "/ " : " ");
  }
  EXPECT_EQ(restored, onward);
}

// Saved states from elsewhere are checked before they are believed.
TEST(MarkupReader, RefusesSavedStatesThatDoNotHold) {
  struct BadState {
    const char* why;
    std::vector<std::uint32_t> words;
    std::vector<std::uint8_t> tail;
  };
  const BadState kBad[] = {
      {"shorter than its header", {0, 2}, {}},
      {"depth past the bytes left", {0, 200, 0}, {1, 2}},
      {"deeper than the cap", {0, 2000, 0}, std::vector<std::uint8_t>(2000, 36)},
      {"more queued than open", {0, 1, 2}, {1, 2, 2, 0}},
      {"a code that is not an element", {0, 2, 0}, {1, 51, 0, 0}},
      {"a code of no name", {0, 2, 0}, {1, 143, 0, 0}},
      {"queued without their position", {0, 2, 1}, {1, 2, 2, 0}},
  };
  for (const BadState& bad : kBad) {
    ByteStream state;
    ASSERT_TRUE(state.WriteWordsBigEndian(bad.words.data(), static_cast<std::uint32_t>(bad.words.size())));
    ASSERT_TRUE(state.WriteBytes(bad.tail.data(), static_cast<std::uint32_t>(bad.tail.size())));
    state.SetPosition(0);
    MemoryReader source("<html><body>x</body></html>", ReaderKind::kMarkup);
    EXPECT_FALSE(source.Reader().RestoreState(state)) << bad.why;
  }
}

TEST(MarkupReader, TablesNeedInlineWhenAsked) {
  MemoryReader source("<html><body><table><tr><td>a</table><table inline><tr><td>b</table></body></html>",
                      ReaderKind::kMarkup);
  auto& reader = static_cast<MarkupReader&>(source.Reader());
  reader.SetTableOptions(true, true);
  std::uint32_t tables = 0;
  for (ItemResult r = reader.Next(); r != ItemResult::kEnd; r = reader.Next()) {
    bool closing = false;
    bool empty = false;
    tables += r == ItemResult::kTag && reader.GetCurrentTag(closing, empty) == 44 && !closing ? 1 : 0;
  }
  EXPECT_EQ(tables, 1u);
}

}  // namespace
}  // namespace nubrio::test
