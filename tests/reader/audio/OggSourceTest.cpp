/*
 * Decodes Ogg Vorbis data taken from memory, a file or a database record, and checks the frames,
 * times and failures that come out. Most tests wrap a resource in a source, drain it and compare
 * the frame count with seconds times rate. Damaged and shortened streams are made by walking the
 * page structure of a good one and changing or cutting its bytes at a chosen page. The last tests
 * go one layer down, to the seekable input under the decoder, and one layer up, to the filter that
 * converts a stream for the device.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "book/document/BookFileResource.h"
#include "book/document/BookRecordResource.h"
#include "core/files/OpenFlags.h"
#include "core/palm/PalmDatabase.h"
#include "platform/audio/VorbisDecoder.h"
#include "reader/audio/OggDataInput.h"
#include "reader/audio/OggSource.h"
#include "reader/audio/ResampleSource.h"
#include "tests/fixtures/gen/AudioBookFixture.h"
#include "tests/reader/audio/AudioFixtures.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio {
namespace {

// Passes a null resource on as it is, which gives a source that is not ready instead of a crash.
RefPtr<OggSource> SourceOver(RefPtr<BookResource> data) {
  RefPtr<OggSource> source;
  source.Adopt(new OggSource(std::move(data)));
  return source;
}

// Samples are interleaved, so the total over the channel count gives frames. Reading starts at the
// source's current position and leaves it at the end, so a call after a seek counts only what
// remains.
size_t FramesOf(AudioSource& source, uint32_t channels) { return test::ReadAll(source).size() / channels; }

// Offset and length in the stream's bytes; the length covers the fixed header, the segment table
// and the body.
struct Page {
  size_t start;
  size_t size;
};

// The pages of a stream that lie whole in its bytes, in order.
std::vector<Page> WholePages(const std::vector<uint8_t>& bytes) {
  std::vector<Page> pages;
  // An Ogg page starts with 27 fixed bytes, the last of which counts the entries of the segment
  // table after them. Both must lie inside the data before the table is read.
  for (size_t at = 0; at + 27 <= bytes.size() && at + 27 + bytes[at + 26] <= bytes.size();) {
    size_t size = 27 + bytes[at + 26];
    // The body's length is the sum of the table's entries: with entries 255 and 10 the page takes
    // 27 + 2 + 265 = 294 bytes.
    for (size_t i = 0; i < bytes[at + 26]; ++i) {
      size += bytes[at + 27 + i];
    }
    // A page whose body runs past the end is left out, so the last entry returned is the last
    // complete page.
    if (at + size > bytes.size()) {
      break;
    }
    pages.push_back({at, size});
    at += size;
  }
  return pages;
}

TEST(OggSource, DecodesTheFixtures) {
  struct Case {
    const char* name;
    uint32_t channels, rate;
    int32_t duration;
    size_t frames;
  };
  // Durations are whole seconds, rounded down: the damaged stream's 72256 frames at 44100 are
  // about 1.64 seconds and give 1.
  const Case cases[] = {
      {"tone.ogg", 2, 44100, 3, 132300},
      {"mono22k.ogg", 1, 22050, 2, 44100},
      // The last page is damaged: what comes before it plays, then the
      // stream ends.
      {"tone-flipped.ogg", 2, 44100, 1, 72256},
  };
  for (const Case& c : cases) {
    RefPtr<OggSource> source = SourceOver(test::FixtureResource(c.name));
    ASSERT_TRUE(source->IsOpen()) << c.name;
    AudioFormat format;
    ASSERT_TRUE(source->GetFormat(format));
    EXPECT_EQ(format.channels, c.channels) << c.name;
    EXPECT_EQ(format.rate, c.rate) << c.name;
    EXPECT_EQ(format.bytesPerSample, 2u);
    EXPECT_TRUE(format.isSigned && !format.bigEndian);
    EXPECT_EQ(source->GetDuration(), c.duration) << c.name;
    EXPECT_EQ(source->GetPosition(), 0) << c.name;
    EXPECT_EQ(FramesOf(*source, c.channels), c.frames) << c.name;
    // Starts at 1 so that the 0 expected below must have been written by the failing call. The
    // source was drained just above, so even one byte is too many.
    uint32_t read = 1;
    char byte;
    EXPECT_FALSE(source->Read(&byte, 1, read));
    EXPECT_EQ(read, 0u);
  }
}

TEST(OggSource, WhatIsNotAStreamFailsEveryCall) {
  const std::vector<uint8_t> head = test::ReadFileBytes(test::AudioFixture("tone-head200.ogg"));
  // A stream cut after 200 bytes, no data, bytes without any page mark, and a page mark with
  // nothing behind it.
  const std::vector<uint8_t> cases[] = {head, {}, std::vector<uint8_t>(5000, 'O'), test::Bytes("OggS")};
  for (const std::vector<uint8_t>& bytes : cases) {
    RefPtr<OggSource> source = SourceOver(test::MemoryResource(bytes));
    EXPECT_FALSE(source->IsOpen()) << bytes.size();
    AudioFormat format;
    EXPECT_FALSE(source->GetFormat(format));
    char buffer[64];
    uint32_t read = 7;
    EXPECT_FALSE(source->Read(buffer, sizeof(buffer), read));
    EXPECT_EQ(read, 0u);
    // Tremor's error codes are negative: never a length of 0.
    EXPECT_EQ(source->GetDuration(), -1);
    EXPECT_EQ(source->GetPosition(), -1);
    EXPECT_FALSE(source->Seek(1));
  }
  EXPECT_FALSE(SourceOver(RefPtr<BookResource>())->IsReady());
}

TEST(OggSource, SeeksBySeconds) {
  RefPtr<OggSource> source = SourceOver(test::FixtureResource("tone.ogg"));
  ASSERT_TRUE(source->Seek(1));
  EXPECT_EQ(source->GetPosition(), 1);
  // One second of the three is skipped, which leaves 2 * 44100 frames.
  EXPECT_EQ(FramesOf(*source, 2), 88200u);
  EXPECT_EQ(source->GetPosition(), 3);
  // A refused seek must not spoil the source: after it, seeking to 0 from the end still replays
  // the whole track.
  EXPECT_FALSE(source->Seek(-1));
  ASSERT_TRUE(source->Seek(0));
  EXPECT_EQ(FramesOf(*source, 2), 132300u);
}

// A gap in the middle of a long stream (a page lost to damage) is skipped:
// the rest plays.
TEST(OggSource, SkipsAGapInTheData) {
  std::vector<uint8_t> bytes = test::ReadFileBytes(test::AudioFixture("long60.ogg"));
  const Page page = WholePages(bytes).at(79);
  // One flipped bit is enough to fail the page's checksum, and the decoder then drops the whole
  // page.
  bytes[page.start + page.size / 2] ^= 1;
  RefPtr<OggSource> source = SourceOver(test::MemoryResource(bytes));
  ASSERT_TRUE(source->IsOpen());
  EXPECT_EQ(source->GetDuration(), 60);
  const size_t frames = FramesOf(*source, 2);
  // The undamaged stream has 60 * 44100 = 2646000 frames. The lower bound allows a loss of 46000,
  // little more than a second.
  EXPECT_LT(frames, 2646000u);
  EXPECT_GT(frames, 2600000u);
}

// A stream cut short (a download that stopped) plays what it holds and
// ends there: its samples are the whole stream's first ones, the packets
// that the cut page holds whole among them, and the length it gives is
// that of what it plays. Cut inside its headers it is no stream.
TEST(OggSource, AStreamCutShortPlaysWhatItHolds) {
  for (const char* name : {"tone.ogg", "long60.ogg"}) {
    const std::vector<uint8_t> whole = test::ReadFileBytes(test::AudioFixture(name));
    const std::vector<int16_t> played = test::ReadAll(*SourceOver(test::MemoryResource(whole)));
    const Page last = WholePages(whole).back();
    const bool minute = std::string_view(name) == "long60.ogg";
    // The long stream is cut only in half; the short one is also cut in the middle of its last
    // page and one byte before its end.
    std::vector<size_t> cuts = {whole.size() / 2};
    if (!minute) {
      cuts.insert(cuts.end(), {last.start + last.size / 2, whole.size() - 1});
    }
    for (size_t cut : cuts) {
      SCOPED_TRACE(std::string(name) + " cut at " + std::to_string(cut));
      const std::vector<uint8_t> bytes(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(cut));
      const Page before = WholePages(bytes).back();
      const std::vector<uint8_t> wholePages(
          bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(before.start + before.size));
      // The baseline holds complete pages only. Playing more than this shows that packets were
      // also taken from the page that the cut runs through.
      const size_t fromWholePages = test::ReadAll(*SourceOver(test::MemoryResource(wholePages))).size();

      RefPtr<BookResource> data = test::MemoryResource(bytes);
      RefPtr<OggSource> source = SourceOver(data);
      ASSERT_TRUE(source->IsOpen());
      const std::vector<int16_t> cutPlayed = test::ReadAll(*source);
      EXPECT_GT(cutPlayed.size(), fromWholePages);
      ASSERT_LT(cutPlayed.size(), played.size());
      EXPECT_TRUE(std::equal(cutPlayed.begin(), cutPlayed.end(), played.begin()));

      // The decoder is opened directly because it gives its length in milliseconds, where the
      // source gives whole seconds. Samples are halved into frames first: 66150 frames would give
      // 1500.
      OggDataInput input(data.Get(), bytes.data(), bytes.size());
      platform::VorbisDecoder decoder;
      ASSERT_TRUE(decoder.Open(input));
      EXPECT_EQ(decoder.TimeTotal(), static_cast<int64_t>(cutPlayed.size() / 2 * 1000 / 44100));
      if (minute) {
        EXPECT_NEAR(static_cast<double>(cutPlayed.size()) / 2 / 44100, 30.0, 1.0);
      }
    }
  }
  const std::vector<uint8_t> tone = test::ReadFileBytes(test::AudioFixture("tone.ogg"));
  // The cut falls in the second page, before the headers are complete.
  const Page setup = WholePages(tone).at(1);
  EXPECT_FALSE(
      SourceOver(test::MemoryResource(std::vector<uint8_t>(
                     tone.begin(), tone.begin() + static_cast<ptrdiff_t>(setup.start + setup.size / 2))))
          ->IsOpen());
}

// The player cannot change format midway: a chained stream ends where
// its next link would bring another rate or other channels.
TEST(OggSource, AChainedStreamEndsWhereItsFormatChanges) {
  std::vector<uint8_t> bytes = test::ReadFileBytes(test::AudioFixture("mono22k.ogg"));
  const std::vector<uint8_t> tone = test::ReadFileBytes(test::AudioFixture("tone.ogg"));
  bytes.insert(bytes.end(), tone.begin(), tone.end());
  RefPtr<OggSource> source = SourceOver(test::MemoryResource(bytes));
  ASSERT_TRUE(source->IsOpen());
  // Only the first link's two seconds at 22050 count; none of the stereo link's frames may follow.
  EXPECT_EQ(FramesOf(*source, 1), 44100u);

  bytes = test::ReadFileBytes(test::AudioFixture("mono22k.ogg"));
  // The copy is needed because a vector must not insert a range of its own elements: growing it
  // may invalidate the iterators being read.
  const std::vector<uint8_t> again = bytes;
  bytes.insert(bytes.end(), again.begin(), again.end());
  source = SourceOver(test::MemoryResource(bytes));
  // Both links play, from the first (the decoder adds a few frames where
  // the second begins).
  const size_t frames = FramesOf(*source, 1);
  EXPECT_GE(frames, 88200u);
  EXPECT_LE(frames, 88200u + 1024);
}

TEST(OggSource, ReadsTracksFromABooksRecords) {
  test::TempDeviceRoot root;
  test::BuildAudioBook(test::ReadFileBytes(test::AudioFixture("tone.ogg"))).WriteTo(root / "talk.pdb");
  PalmOpenError error = PalmOpenError::kNone;
  std::unique_ptr<PalmDatabase> book =
      PalmDatabase::Open(u"\\talk.pdb", OpenFlag::kRead | OpenFlag::kOpenExisting, DatabaseCreator{}, DatabaseType{}, &error);
  ASSERT_TRUE(book);
  for (uint16_t record : {test::kAudioBookFirstTrack, test::kAudioBookSecondTrack}) {
    RefPtr<OggSource> source = SourceOver(BookRecordResource::Create(*book, StringSlice(), record, 1));
    ASSERT_TRUE(source->IsOpen()) << record;
    EXPECT_EQ(FramesOf(*source, 2), 132300u) << record;
  }
  // A record that exists but holds no stream must fail when the source opens, just as bad bytes in
  // memory do.
  EXPECT_FALSE(SourceOver(BookRecordResource::Create(*book, StringSlice(), test::kAudioBookGarbage, 1))->IsOpen());
}

TEST(OggSource, ReadsFromAFileResource) {
  test::TempDeviceRoot root;
  std::filesystem::copy_file(test::AudioFixture("mono22k.ogg"), root / "clip.ogg");
  RefPtr<OggSource> source = SourceOver(BookFileResource::Create(u"\\clip.ogg", 0, BookFileResource::kToEnd));
  ASSERT_TRUE(source->IsOpen());
  EXPECT_EQ(FramesOf(*source, 1), 44100u);
}

TEST(OggDataInput, SeeksAreClampedToTheData) {
  std::vector<uint8_t> bytes(100);
  RefPtr<BookResource> data = test::MemoryResource(bytes);
  OggDataInput input(data.Get(), nullptr, 100);
  struct Case {
    int64_t offset;
    int origin;
    int result;
    uint64_t at;
  };
  // The rows share one input and run in order, so a seek with origin 1 starts where the row before
  // it stopped: 10 from 40 gives 50. Origin 2 counts from the end, so -5 gives 95. The extreme
  // offsets must clamp without overflowing, and the unknown origin 7 fails and leaves the offset
  // at 0.
  const Case cases[] = {
      {40, 0, 0, 40},  {10, 1, 0, 50},           {-5, 2, 0, 95},          {500, 0, 0, 100},
      {-1, 0, 0, 0},   {INT64_MAX, 1, 0, 100},   {INT64_MIN, 2, 0, 0},    {3, 7, -1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(input.Seek(c.offset, c.origin), c.result) << c.offset << " from " << c.origin;
    EXPECT_EQ(input.Offset(), c.at) << c.offset << " from " << c.origin;
  }
  char buffer[8];
  ASSERT_EQ(input.Seek(0, 2), 0);
  EXPECT_EQ(input.Read(buffer, sizeof(buffer)), 0u);
  // Only 4 of the 100 bytes lie beyond 96, so a read of 8 comes back short instead of failing.
  ASSERT_EQ(input.Seek(96, 0), 0);
  EXPECT_EQ(input.Read(buffer, sizeof(buffer)), 4u);
  EXPECT_EQ(input.Tell(), 100);
  // Without a resource even a seek to the start is an error, so it is not taken for an empty
  // stream.
  OggDataInput none(nullptr, nullptr, 0);
  EXPECT_EQ(none.Seek(0, 0), -1);
}

TEST(ResampleSource, ConvertsAStreamForTheDevice) {
  RefPtr<OggSource> ogg = SourceOver(test::FixtureResource("tone.ogg"));
  // The plain pointer is kept because the output format is set through the filter's own type; the
  // RefPtr below owns the object and keeps the pointer valid.
  ResampleSource* filter = new ResampleSource(RefPtr<AudioSource>(ogg.Get()));
  RefPtr<AudioSource> source;
  source.Adopt(filter);
  AudioFormat out;
  out.rate = 22050;
  out.channels = 1;
  ASSERT_TRUE(filter->SetOutputFormat(out));
  AudioFormat format;
  ASSERT_TRUE(source->GetFormat(format));
  EXPECT_EQ(format, out);
  EXPECT_EQ(source->GetDuration(), 3);
  // Three seconds at the output rate of 22050, not at the source's 44100. After the seek to 2, one
  // second is left.
  EXPECT_EQ(FramesOf(*source, 1), 66150u);
  ASSERT_TRUE(source->Seek(2));
  EXPECT_EQ(source->GetPosition(), 2);
  EXPECT_EQ(FramesOf(*source, 1), 22050u);

  out.channels = 2;
  RefPtr<AudioSource> mono;
  auto* upmix = new ResampleSource(RefPtr<AudioSource>(SourceOver(test::FixtureResource("mono22k.ogg")).Get()));
  mono.Adopt(upmix);
  // One channel cannot be made into two. A filter whose format was refused must also refuse to
  // read.
  EXPECT_FALSE(upmix->SetOutputFormat(out));
  uint32_t read = 0;
  char buffer[4];
  EXPECT_FALSE(mono->Read(buffer, sizeof(buffer), read));
}

}  // namespace
}  // namespace nubrio
