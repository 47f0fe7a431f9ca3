/*
 * Checks the saved-frame record both ways: history entries written to a stream and read back, then
 * hand-built word lists fed to the reader alone. The word lists pin the layout independently of
 * the writer, so a change made to both sides alike still fails here. Each case also checks what
 * the reader leaves in its outputs and where it leaves the stream.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/stream/ByteStream.h"
#include "reader/view/FrameStateRecord.h"

namespace nubrio {
namespace {

// A failed assertion here ends only this helper; the calling test goes on.
void PutWords(ByteStream& stream, const std::vector<std::uint32_t>& words) {
  ASSERT_TRUE(stream.WriteWordsBigEndian(words.data(), static_cast<std::uint32_t>(words.size())));
}

TEST(FrameStateRecord, PlacesRoundTripAndTheStreamGoesOnAfterThem) {
  HistoryEntry first;
  ASSERT_TRUE(first.url.SetText(StringSlice(std::u16string_view(u"\\books\\ch2.html#part")), nullptr));
  first.position = 1234;
  first.flags = 3;
  // Five bytes are no whole number of 32-bit words, so writer and reader must agree on where the
  // next frame begins.
  ASSERT_TRUE(first.state.WriteBytes("abcde", 5));
  HistoryEntry empty;
  ByteStream stream;
  // Puts the record at offset 3, so reading has to work from the current position rather than from
  // the stream's start.
  ASSERT_TRUE(stream.WriteBytes("xyz", 3));
  ASSERT_TRUE(WriteFrameStateRecord(stream, {&first, &empty}, 1));
  // Read back at the end: it matches only if the reader consumed exactly the record.
  PutWords(stream, {0xC0FFEE});

  stream.SetPosition(3);
  std::vector<std::unique_ptr<HistoryEntry>> places;
  std::uint32_t focused = 0;
  ASSERT_EQ(ReadFrameStateRecord(stream, places, focused), FrameStates::kRead);
  ASSERT_EQ(places.size(), 2u);
  EXPECT_EQ(focused, 1u);
  // Here 0 means that the URLs match.
  EXPECT_EQ(ParsedUrl::Equals(places[0]->url, first.url, first.url.GetAnchor()), 0);
  EXPECT_EQ(places[0]->url.GetAnchor().View(), u"#part");
  EXPECT_EQ(places[0]->position, 1234);
  EXPECT_EQ(places[0]->flags, 3u);
  EXPECT_TRUE(places[0]->state.HasSameBytes(first.state));
  EXPECT_EQ(places[1]->url.GetKind(), UrlKind::kEmpty);
  EXPECT_EQ(places[1]->position, -1);
  EXPECT_EQ(places[1]->state.Size(), 0u);
  std::uint32_t after = 0;
  ASSERT_TRUE(stream.ReadWordsBigEndian(&after, 1));
  EXPECT_EQ(after, 0xC0FFEEu);
}

// Saved places come from annotation files: a record that does not hold is
// refused whole and the stream is left where it was.
TEST(FrameStateRecord, RecordsThatDoNotHoldAreRefused) {
  constexpr std::uint32_t kTag = kFrameStatesTag;
  constexpr std::uint32_t kNone = kNoSavedFocus;
  struct Case {
    const char* what;
    std::vector<std::uint32_t> words;
    FrameStates expected;
    std::uint32_t focused = kNoSavedFocus;
  };
  // A head is four words: tag, version, frame count, focus. Each frame adds a URL length in 16-bit
  // units, the URL's text, two words and a state size followed by its bytes. An empty frame is
  // thus four zeros, and {kTag, 1, 2, kNone, 0, 0, 0, 0} promises two frames but holds one.
  const Case cases[] = {
      {"another tag", {0x45424152, 1, 0, kNone}, FrameStates::kAbsent},
      {"shorter than a head", {kTag, 1, 0}, FrameStates::kAbsent},
      {"no frames", {kTag, 1, 0, kNone}, FrameStates::kRead},
      {"a focus past the frames", {kTag, 1, 1, 1, 0, 0, 0, 0}, FrameStates::kRead},
      {"an empty frame focused", {kTag, 1, 1, 0, 0, 0, 0, 0}, FrameStates::kRead, 0},
      {"version 2", {kTag, 2, 0, kNone}, FrameStates::kBad},
      {"more frames than a set holds", {kTag, 1, kMaxSavedFrames + 1, kNone}, FrameStates::kBad},
      {"a frame past the end", {kTag, 1, 2, kNone, 0, 0, 0, 0}, FrameStates::kBad},
      {"a URL longer than the cap", {kTag, 1, 1, kNone, kMaxSavedUrlUnits + 1, 0, 0, 0}, FrameStates::kBad},
      {"a URL past the end", {kTag, 1, 1, kNone, 9, 0x00410042, 0, 0, 0}, FrameStates::kBad},
      // 2 x units would wrap to a small size in 32 bits.
      {"a URL count that wraps", {kTag, 1, 1, kNone, 0x80000001, 0, 0, 0}, FrameStates::kBad},
      {"a state longer than the cap", {kTag, 1, 1, kNone, 0, 0, 0, kMaxSavedFrameState + 1}, FrameStates::kBad},
      {"a state past the end", {kTag, 1, 1, kNone, 0, 0, 0, 5, 0}, FrameStates::kBad},
  };
  for (const Case& c : cases) {
    ByteStream stream;
    PutWords(stream, c.words);
    stream.SetPosition(0);
    std::vector<std::unique_ptr<HistoryEntry>> places;
    // A stale value that no case expects, so the reader must set the focus even when it refuses
    // the record.
    std::uint32_t focused = 7;
    EXPECT_EQ(ReadFrameStateRecord(stream, places, focused), c.expected) << c.what;
    EXPECT_EQ(focused, c.focused) << c.what;
    if (c.expected != FrameStates::kRead) {
      EXPECT_TRUE(places.empty()) << c.what;
      EXPECT_EQ(stream.Position(), 0u) << c.what;
    }
  }
}

}  // namespace
}  // namespace nubrio
