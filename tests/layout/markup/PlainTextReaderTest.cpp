/*
 * Runs short plain texts through the plain reader and compares the items it reports with stored
 * dumps. One dump of the whole text is the reference: the golden file, a read in small blocks and
 * a read by restored readers must all agree with it. A separate test feeds the reader saved states
 * it has to refuse.
 */
#include <gtest/gtest.h>

#include "core/stream/ByteStream.h"
#include "tests/layout/support/MemoryReader.h"
#include "tests/support/GoldenFile.h"

namespace nubrio::test {
namespace {

struct PlainCase {
  // Serves as both the golden file's name and the test's suffix, so it must be unique and hold
  // only letters, digits and underscores.
  const char* name;
  const char* text;
};

// Checked against tests/layout/golden/plain/NAME.txt, read whole, in blocks
// of 3 characters and by readers restored after every item.
const PlainCase kCases[] = {
    {"tab_and_line_breaks", "a\tb\r\n\r\nc"},
    {"empty", ""},
    {"blank_run_with_tabs", " \t \tx"},
    {"spaces_between_words", "a   b c"},
    {"line_break_forms", "a\rb\nc\n\rd\n\ne"},
    {"control_characters", "a\x01\x02" "b\x7f" "c"},
    {"long_words", "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrs end\tx"},
    {"markup_is_text", "<p>&amp;</p>"},
};

class PlainTextReaderGolden : public testing::TestWithParam<PlainCase> {};

TEST_P(PlainTextReaderGolden, ItemStreamMatchesItsDump) {
  const PlainCase& item = GetParam();
  MemoryReader whole(item.text, ReaderKind::kPlain);
  const std::string dump = whole.Dump(false);
  const GoldenResult golden = CompareWithGolden(dump, std::string("tests/layout/golden/plain/") + item.name + ".txt");
  EXPECT_TRUE(golden.matches) << golden.message;
  MemoryReader blocks(item.text, ReaderKind::kPlain, 3);
  // Blocks of 3 put block ends inside words, blank runs and line breaks, where a reader has to
  // carry on across them.
  EXPECT_EQ(blocks.Dump(false), dump) << "read in blocks of 3 characters";
  EXPECT_EQ(whole.Dump(true), dump) << "read by readers restored after every item";
}

INSTANTIATE_TEST_SUITE_P(Cases, PlainTextReaderGolden, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PlainCase>& info) { return info.param.name; });

TEST(PlainTextReader, RefusesShortOrUnknownStates) {
  // The first state is one word shorter than the others, which differ from each other only in
  // their second word.
  const std::vector<std::vector<std::uint32_t>> kBad = {{0, 5}, {0, 10, 0}, {0, 0xFFFFFFFF, 0}};
  for (const auto& words : kBad) {
    ByteStream state;
    ASSERT_TRUE(state.WriteWordsBigEndian(words.data(), static_cast<std::uint32_t>(words.size())));
    // Back to the start, so that RestoreState reads the words just written.
    state.SetPosition(0);
    MemoryReader source("text", ReaderKind::kPlain);
    EXPECT_FALSE(source.Reader().RestoreState(state)) << words.size() << " words";
  }
}

}  // namespace
}  // namespace nubrio::test
