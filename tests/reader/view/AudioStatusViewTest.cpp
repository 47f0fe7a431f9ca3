/*
 * Checks the audio status page from its saved record up to its live controls. The record tests
 * work on a bare ByteStream: bytes are written, the position is set back to the start, and the
 * link is read again or refused. The seek and action tests need no running reader and compare
 * plain tables of cases. The last test starts a whole reader with a sound playing and drives the
 * page from a callback, which leaves its findings in vectors compared after the run.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "reader/app/Application.h"
#include "reader/app/DocumentWindow.h"
#include "reader/audio/WaveOutPlayer.h"
#include "reader/frame/FrameAudio.h"
#include "reader/frame/ReaderFrame.h"
#include "reader/view/AudioStatusView.h"
#include "reader/view/ReaderView.h"
#include "tests/fixtures/gen/AudioShellFixtures.h"
#include "tests/reader/audio/AudioFixtures.h"
#include "tests/reader/support/ReaderRun.h"
#include "tests/support/TestSupport.h"
#include "reader/view/DocumentView.h"

namespace nubrio {
namespace {

// Rewinds after writing, since reading goes on from the stream's position and would otherwise
// start at the end. An empty list must also count as written.
void Fill(ByteStream& stream, const std::vector<std::uint8_t>& bytes) {
  EXPECT_TRUE(stream.WriteBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
  stream.SetPosition(0);
}

// Goes by index from byte 0, so the whole record is seen even when writing has left the position
// at its end.
std::vector<std::uint8_t> BytesOf(const ByteStream& stream) {
  std::vector<std::uint8_t> bytes;
  for (std::uint32_t i = 0; i < stream.Size(); ++i) {
    bytes.push_back(stream.ByteAt(i));
  }
  return bytes;
}

// Tag, version and length take 4 bytes each, high byte first; the 5 bytes of text are padded with
// 3 zeros, giving 12 + 8 = 20. The length word holds 5, without the padding.
TEST(AudioStatusView, AFiveCharacterLinkSavesTwentyBytes) {
  ByteStream stream;
  ASSERT_TRUE(AudioStatusView::WriteRecord(StringSlice(u"a.ogg"), stream));
  EXPECT_EQ(BytesOf(stream), (std::vector<std::uint8_t>{'A', 'V', 'S', 'M', 0, 0, 0, 1, 0, 0, 0, 5, 'a', '.', 'o',
                                                        'g', 'g', 0, 0, 0}));
  stream.SetPosition(0);
  StringSlice link;
  ASSERT_TRUE(AudioStatusView::ReadRecord(stream, link));
  EXPECT_EQ(link.View(), u"a.ogg");
  // The padding must be consumed with the text, or 3 bytes would be left over here.
  EXPECT_EQ(stream.Remaining(), 0u);
}

// The 12 characters take 14 bytes in UTF-8, as each accented letter needs two, so 2 bytes of
// padding bring the text to 16.
TEST(AudioStatusView, ALinkRoundTripsAsUtf8) {
  ByteStream stream;
  ASSERT_TRUE(AudioStatusView::WriteRecord(StringSlice(u"t\u00e9l\u00e9.ogg#3;5"), stream));
  EXPECT_EQ(stream.Size() % 4, 0u);
  stream.SetPosition(0);
  StringSlice link;
  ASSERT_TRUE(AudioStatusView::ReadRecord(stream, link));
  EXPECT_EQ(link.View(), u"t\u00e9l\u00e9.ogg#3;5");
}

TEST(AudioStatusView, AnEmptyLinkIsNotSaved) {
  ByteStream stream;
  EXPECT_FALSE(AudioStatusView::WriteRecord(StringSlice(), stream));
  EXPECT_EQ(stream.Size(), 0u);
}

TEST(AudioStatusView, OnlyAWholeRecordRestores) {
  const std::vector<std::vector<std::uint8_t>> bad = {
      {},
      {'A', 'V', 'S', 'M', 0, 0, 0, 1, 0, 0, 0},                  // short of its length word
      {'A', 'V', 'S', 'N', 0, 0, 0, 1, 0, 0, 0, 1, 'a', 0, 0, 0},  // another tag
      {'A', 'V', 'S', 'M', 0, 0, 0, 2, 0, 0, 0, 1, 'a', 0, 0, 0},  // another version
      {'A', 'V', 'S', 'M', 0, 0, 0, 1, 0, 0, 0, 9, 'a', 0, 0, 0},  // more text than bytes
      {'A', 'V', 'S', 'M', 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF},    // a length past all
      {'A', 'V', 'S', 'M', 0, 0, 0, 1, 0, 0, 0, 0},                // no link
  };
  // A length of 0xFFFFFFFF rounded up to a multiple of four wraps to 0 in 32 bits, so it has to be
  // refused before such a sum is relied on.
  for (const std::vector<std::uint8_t>& bytes : bad) {
    ByteStream stream;
    Fill(stream, bytes);
    StringSlice link;
    EXPECT_FALSE(AudioStatusView::ReadRecord(stream, link)) << bytes.size();
  }
}

TEST(AudioStatusView, SeeksInProportionWithinTheTrack) {
  // The target is duration * value / scale, held to the duration, with -1 for no seek. Multiplying
  // comes first: 3 * 2 / 3 is 2, while 2 / 3 in whole numbers would already be 0.
  struct Case {
    std::int32_t duration;
    std::uint32_t value;
    std::uint32_t scale;
    std::int64_t target;
  };
  const Case cases[] = {
      {3600, 500, 1000, 1800},
      {3, 2, 3, 2},
      {0x7FFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0x7FFFFFFF},  // no overflow in 64 bits
      {100, 2000, 1000, 100},                            // past the end: the end
      {100, 5, 0, -1},                                   // no scale: no seek
      {-1, 5, 10, -1},                                   // no length: no seek
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AudioStatusView::SeekTarget(c.duration, c.value, c.scale), c.target)
        << c.duration << ' ' << c.value << '/' << c.scale;
  }
}

// The page takes the reader's general actions and those of the player, and
// none of the book's (52: a drawing).
TEST(AudioStatusView, TakesTheActionsOfThePlayer) {
  // One view fills all three of the page's constructor arguments; declared first, it outlives the
  // page.
  DocumentView view;
  AudioStatusView page(view, view, view);
  for (std::uint32_t action : {0u, 23u, 52u, 85u, 110u, 111u, 116u, 117u, 118u, 119u}) {
    const bool taken = action != 23 && action != 52 && action != 85 && action != 119;
    EXPECT_EQ(page.GetView().IsCommandEnabled(action), taken) << action;
  }
}

// The page's controls report to it: the picture's tap pauses and resumes
// the player; the command control runs its command on the page (none for
// 0xFFFFFF), here 23, back to the book.
TEST(AudioStatusView, ItsControlsPauseAndRunCommands) {
  test::ReaderRun run;
  const std::filesystem::path books = run.Root() / "books";
  test::WriteAudioShellFixtures(books, test::ReadFileBytes(test::AudioFixture("tone.ogg")));
  std::filesystem::copy_file(test::AudioFixture("tone.ogg"), books / "tone.ogg");
  std::vector<bool> playing;
  std::vector<ContentKind> kinds;
  ASSERT_EQ(run.Run({(books / "talk.html").string()}, "host audio show t:tone.ogg\n",
                    [&](Application& application) {
                      ReaderView& view = *application.GetDocumentWindow()->GetView();
                      WaveOutPlayer& player = application.GetDocumentWindow()->GetFrame()->GetAudio().Player();
                      ASSERT_EQ(view.GetContentKind(), ContentKind::kAudioStatus);
                      // The cast relies on the content kind asserted just above. A failed
                      // assertion leaves only the callback, but the vectors then stay empty and
                      // fail the comparisons below.
                      auto& page = static_cast<AudioStatusView&>(*view.GetCurrentContent());
                      playing.push_back(player.IsPlaying());
                      page.OnControlNotify(AudioStatusView::kPictureControl, 0);
                      playing.push_back(player.IsPlaying());
                      page.OnControlNotify(AudioStatusView::kPictureControl, 0);
                      playing.push_back(player.IsPlaying());
                      page.OnControlNotify(AudioStatusView::kCommandControl, AudioStatusView::kNoCommand);
                      kinds.push_back(view.GetContentKind());
                      // The content changes here, so the page is not used again; the kind is asked
                      // of the view. The command runs from the control although IsCommandEnabled
                      // answers false for 23.
                      page.OnControlNotify(AudioStatusView::kCommandControl, 23);
                      kinds.push_back(view.GetContentKind());
                    }),
            RunResult::kLoopEnded);
  EXPECT_EQ(playing, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(kinds, (std::vector<ContentKind>{ContentKind::kAudioStatus, ContentKind::kPage}));
}

}  // namespace
}  // namespace nubrio
