/*
 * Checks the byte layout in which a reading place is saved: an optional frame block at the start
 * of the stream, then the content's own state, then an optional pane section. Reading the frame
 * block leaves the stream where the content state begins, and the pane section is looked for from
 * there. Streams too short, of another version or with false lengths must be told apart from good
 * ones. A history entry carries such a stream, and its copying and clearing are checked too.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/stream/ByteStream.h"
#include "library/host/SavedPlace.h"
#include "reader/view/HistoryEntry.h"

namespace nubrio {
namespace {

// The ASSERT in here returns from this helper only; the calling test goes on after a failed write.
void PutWords(ByteStream& stream, std::initializer_list<std::uint32_t> words) {
  std::vector<std::uint32_t> list(words);
  ASSERT_TRUE(stream.WriteWordsBigEndian(list.data(), static_cast<std::uint32_t>(list.size())));
}

TEST(SavedPlace, TheFrameBlockRoundTripsAndLeavesTheContentStateAfterIt) {
  ByteStream stream;
  ASSERT_TRUE(WriteFrameBlock(stream, {2, 0xFFFFFFFF}));
  PutWords(stream, {0xC0FFEE});
  // Five words of block (tag, version, count and two path entries) take 20 bytes, and the content
  // word makes 24.
  EXPECT_EQ(stream.Size(), 24u);
  EXPECT_EQ(stream.ByteAt(0), 'E');
  EXPECT_EQ(stream.ByteAt(3), 'R');
  std::vector<std::uint32_t> path;
  ASSERT_EQ(ReadFrameBlock(stream, path), FrameBlock::kRead);
  EXPECT_EQ(path, (std::vector<std::uint32_t>{2, 0xFFFFFFFF}));
  std::uint32_t content = 0;
  ASSERT_TRUE(stream.ReadWordsBigEndian(&content, 1));
  EXPECT_EQ(content, 0xC0FFEEu);
}

TEST(SavedPlace, FrameBlocksThatDoNotHoldAreRefusedAndOthersAreContent) {
  struct Case {
    const char* what;
    std::vector<std::uint32_t> words;
    FrameBlock expected;
    // Compared only for kRead and kAbsent; the value in the kBad rows is not checked.
    std::uint32_t positionAfter;
  };
  const Case cases[] = {
      {"content only", {1, 2, 3, 4}, FrameBlock::kAbsent, 0},
      {"shorter than a head", {kFrameBlockTag, 1}, FrameBlock::kAbsent, 0},
      {"an empty path", {kFrameBlockTag, 1, 0}, FrameBlock::kRead, 12},
      {"version 2", {kFrameBlockTag, 2, 0}, FrameBlock::kBad, 12},
      {"a count past the stream", {kFrameBlockTag, 1, 2, 7}, FrameBlock::kBad, 12},
      // 4 x N wraps to 4 in 32 bits: the count is checked against what remains.
      {"a count that wraps", {kFrameBlockTag, 1, 0x40000001, 7, 8}, FrameBlock::kBad, 12},
  };
  for (const Case& c : cases) {
    ByteStream stream;
    ASSERT_TRUE(stream.WriteWordsBigEndian(c.words.data(), static_cast<std::uint32_t>(c.words.size())));
    // Starting at 8 shows that the block is looked for at the start of the stream wherever it
    // stood, and that kAbsent rewinds to 0 so the content can be read whole.
    stream.SetPosition(8);
    std::vector<std::uint32_t> path;
    EXPECT_EQ(ReadFrameBlock(stream, path), c.expected) << c.what;
    if (c.expected != FrameBlock::kBad) {
      EXPECT_EQ(stream.Position(), c.positionAfter) << c.what;
    }
  }
}

TEST(SavedPlace, APaneSectionIsFoundAfterTheContentStateOnly) {
  // Content state, then the section: aligned, its length, the three tags.
  ByteStream stream;
  // The block and content take 16 bytes, "xy" and its padding reach 20, the length word ends at 24
  // and the three tags at 36. The length 16 counts the 12 bytes of tags and the 4 after them.
  PutWords(stream, {kFrameBlockTag, 1, 0, 0x11111111});
  ASSERT_TRUE(stream.WriteBytes("xy", 2));
  ASSERT_TRUE(stream.AlignWrite(4));
  PutWords(stream, {16, kPaneRecordTag, kPaneRecordTag, kPaneRecordTag, 0x01020304});
  stream.SetPosition(12);
  std::uint32_t offset = 0;
  ASSERT_TRUE(FindSavedPane(stream, offset));
  EXPECT_EQ(offset, 36u);
  // The search restores the position, so the content state can still be read next.
  EXPECT_EQ(stream.Position(), 12u);

  struct Case {
    const char* what;
    std::vector<std::uint32_t> words;
  };
  // A match needs a valid length word directly before the tags. In these six-word streams 16 bytes
  // follow the length, so 17 is too long, while 4 is less than the 12 bytes of the tags. In the
  // last row the word before the tags is 0; the 12 stands one word too early.
  const Case absent[] = {
      {"two tags", {0, 16, kPaneRecordTag, kPaneRecordTag, 0, 0}},
      {"a length past the stream", {0, 17, kPaneRecordTag, kPaneRecordTag, kPaneRecordTag, 0}},
      {"a length shorter than the tags", {0, 4, kPaneRecordTag, kPaneRecordTag, kPaneRecordTag, 0}},
      {"no room for the length", {kPaneRecordTag, kPaneRecordTag, kPaneRecordTag, 0, 0}},
      {"tags at the very end", {0, 12, 0, kPaneRecordTag, kPaneRecordTag, kPaneRecordTag}},
  };
  for (const Case& c : absent) {
    ByteStream other;
    ASSERT_TRUE(other.WriteWordsBigEndian(c.words.data(), static_cast<std::uint32_t>(c.words.size())));
    other.SetPosition(0);
    EXPECT_FALSE(FindSavedPane(other, offset)) << c.what;
  }
}

TEST(HistoryEntry, CopiesAndClearsEveryPart) {
  HistoryEntry entry;
  entry.origin = 0x101;
  ASSERT_TRUE(entry.url.SetText(StringSlice(std::u16string_view(u"\\books\\a.txt$3")), nullptr));
  entry.position = 77;
  entry.flags = 5;
  ASSERT_TRUE(WriteFrameBlock(entry.state, {1}));
  HistoryEntry copy;
  ASSERT_TRUE(copy.Assign(entry));
  EXPECT_EQ(copy.origin, 0x101u);
  EXPECT_EQ(ParsedUrl::Equals(copy.url, entry.url, entry.url.GetAnchor()), 0);
  EXPECT_EQ(copy.url.GetAnchor().View(), u"$3");
  EXPECT_EQ(copy.position, 77);
  EXPECT_EQ(copy.flags, 5u);
  // Tag, version, count and one path entry make four words.
  EXPECT_EQ(copy.state.Size(), 16u);
  copy.Clear();
  EXPECT_EQ(copy.url.GetKind(), UrlKind::kEmpty);
  EXPECT_EQ(copy.position, -1);
  EXPECT_EQ(copy.state.Size(), 0u);
  // Clearing the copy leaves the source's bytes in place, so the two do not share a state stream.
  EXPECT_EQ(entry.state.Size(), 16u);
}

}  // namespace
}  // namespace nubrio
