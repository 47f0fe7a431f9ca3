// The wave file writer: what was appended reaches the file whole and in
// order, however the appends fall across the blocks a writer thread takes.
#include "platform/audio/WavFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/platform/audio/WaveFormats.h"
#include "tests/support/TestSupport.h"

namespace nubrio::platform {
namespace {

TEST(WavFileWriter, WritesEveryAppendedByteInOrderAfterTheHeader) {
  struct Case {
    const char* name;
    // The last call is cut to what is left. The odd sizes add up to 593925 a round, so after eight
    // rounds, 1 and 4093, the next append takes 499731 bytes instead of 524287.
    std::vector<size_t> appends;  // bytes per call, repeated until the total
    size_t total;
  };
  const Case cases[] = {
      {"nothing", {}, 0},
      {"a few bytes", {1, 2, 3}, 6},
      {"small buffers over several blocks", {1024}, 3u << 20},
      {"odd sizes across block ends", {1, 4093, 524287, 65537, 7}, (5u << 20) + 12345},
      {"one append of many blocks", {9u << 20}, 9u << 20},
  };
  const WAVEFORMATEX format = test::Pcm16(2, 44100);
  for (const Case& c : cases) {
    test::TempDir dir;
    const std::string path = (dir / "out.wav").string();
    std::vector<char> data(c.total);
    // Without the i / 251 term the bytes would repeat every 256, and swapped blocks could pass
    // unseen; with it, the byte 256 further on differs by 1 or 2.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + i / 251);
    {
      WavFileWriter writer;
      ASSERT_TRUE(writer.Open(path, format)) << c.name;
      // A total of 0 skips the loop, which keeps the modulo by an empty list of appends from being
      // reached.
      for (size_t at = 0, next = 0; at < data.size(); ++next) {
        const size_t take = std::min(c.appends[next % c.appends.size()], data.size() - at);
        writer.Append(data.data() + at, take);
        at += take;
      }
      // The data goes under the final name only once Finish has succeeded.
      EXPECT_FALSE(std::filesystem::exists(path)) << c.name;
      ASSERT_TRUE(writer.Finish()) << c.name;
      EXPECT_FALSE(writer.Finish()) << c.name << ": finished once";
    }
    const std::vector<uint8_t> file = test::ReadFileBytes(path);
    ASSERT_EQ(file.size(), 44 + c.total) << c.name;
    auto little = [&](size_t at) {
      return uint32_t{file[at]} | uint32_t{file[at + 1]} << 8 | uint32_t{file[at + 2]} << 16 |
             uint32_t{file[at + 3]} << 24;
    };
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "RIFF") << c.name;
    // The RIFF size leaves out its own first 8 bytes: 36 bytes of header remain, then the data.
    EXPECT_EQ(little(4), 36 + c.total) << c.name;
    EXPECT_EQ(std::string(file.begin() + 36, file.begin() + 40), "data") << c.name;
    EXPECT_EQ(little(40), c.total) << c.name;
    EXPECT_TRUE(std::equal(data.begin(), data.end(), file.begin() + 44,
                           [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; }))
        << c.name;
    EXPECT_FALSE(std::filesystem::exists(path + ".part")) << c.name;
  }
}

}  // namespace
}  // namespace nubrio::platform
