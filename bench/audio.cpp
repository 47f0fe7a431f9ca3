// Audio speed: decoding and resampling a 60 s, 44100 Hz stereo Ogg Vorbis
// file held in memory to 22050 Hz stereo, as the player feeds a device
// that takes only 22050 Hz; beside it bare Tremor decoding the same bytes
// and the reference decoder (oggdec) decoding the file; and the resampler
// alone over 60 s of samples. "realtime" is seconds of audio per second.
// And the user-interface thread while the player plays a source that takes
// 200 ms for every read: the round trip of a message posted to a window.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <tremor/ivorbisfile.h>

#include "book/document/BookMemoryResource.h"
#include "platform/audio/AudioClock.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/win/Win.h"
#include "reader/audio/OggSource.h"
#include "reader/audio/ResampleSource.h"
#include "reader/audio/Resampler.h"
#include "reader/audio/WaveOutPlayer.h"

namespace {

using namespace nubrio;

constexpr double kSeconds = 60;
// Bytes asked for at a time. A frame of two 16-bit channels takes 4 bytes, so a piece is 256
// frames.
constexpr uint32_t kPiece = 1024;

std::string LongFile() { return std::string(NUBRIO_AUDIO_FIXTURES) + "/long60.ogg"; }

// The file is read on the first call only and kept for the rest of the run, so disk time stays out
// of the timed loops. A missing file leaves the vector empty.
const std::vector<uint8_t>& LongBytes() {
  static const std::vector<uint8_t> bytes = [] {
    std::ifstream file(LongFile(), std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  }();
  return bytes;
}

void CountRealtime(benchmark::State& state) {
  // kIsRate divides the total by the measured time: 10 iterations in 2 s give 600 / 2 = 300 times
  // realtime.
  state.counters["realtime"] =
      benchmark::Counter(kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_DecodeAndResample(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = LongBytes();
  if (bytes.empty()) {
    state.SkipWithError("long60.ogg is missing");
    return;
  }
  std::vector<char> buffer(kPiece);
  uint64_t produced = 0;
  for (auto _ : state) {
    // The whole chain is built anew each time round, so opening the file and reading its headers
    // are timed with the decoding.
    RefPtr<AudioSource> ogg;
    ogg.Adopt(new OggSource(BookMemoryResource::Create(bytes.data(), bytes.size())));
    // The plain pointer is kept because SetOutputFormat is called on the filter itself; source
    // holds the reference that keeps it alive until the iteration ends.
    auto* filter = new ResampleSource(ogg);
    RefPtr<AudioSource> source;
    source.Adopt(filter);
    AudioFormat device;
    device.rate = 22050;
    device.channels = 2;
    if (!filter->SetOutputFormat(device)) {
      state.SkipWithError("the file does not open");
      return;
    }
    uint32_t read = 0;
    // Reset for every iteration, so the counter below shows the frames of one pass and not their
    // sum.
    produced = 0;
    while (source->Read(buffer.data(), kPiece, read)) {
      produced += read;
    }
  }
  // Four bytes make one 16-bit stereo frame; 60 s at 22050 Hz should come to about 1 323 000.
  state.counters["frames"] = static_cast<double>(produced / 4);
  CountRealtime(state);
}
BENCHMARK(BM_DecodeAndResample)->Unit(benchmark::kMillisecond);

// The cursor behind the Tremor callbacks. It borrows the bytes, and offset must stay between 0 and
// their size, or the subtraction in ReadMemory would wrap round.
struct Memory {
  const std::vector<uint8_t>* bytes;
  size_t offset;
};

// Returns the bytes copied. Near the end that is less than was asked for, and at the end it is 0,
// which Tremor takes as the end of the data.
size_t ReadMemory(void* buffer, size_t size, size_t count, void* source) {
  auto* memory = static_cast<Memory*>(source);
  const size_t take = std::min(size * count, memory->bytes->size() - memory->offset);
  std::memcpy(buffer, memory->bytes->data() + memory->offset, take);
  memory->offset += take;
  return take;
}

// Origins 0 and 1 count from the start and from the cursor, any other from the end. The clamp
// keeps the offset inside the data: in 1000 bytes, -10 from the end gives 990, and -2000 gives 0.
int SeekMemory(void* source, ogg_int64_t offset, int origin) {
  auto* memory = static_cast<Memory*>(source);
  const int64_t base = origin == 0 ? 0 : origin == 1 ? static_cast<int64_t>(memory->offset)
                                                     : static_cast<int64_t>(memory->bytes->size());
  memory->offset = static_cast<size_t>(std::clamp<int64_t>(base + offset, 0, memory->bytes->size()));
  return 0;
}

long TellMemory(void* source) { return static_cast<long>(static_cast<Memory*>(source)->offset); }

void BM_BareTremor(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = LongBytes();
  std::vector<char> buffer(4096);
  for (auto _ : state) {
    Memory memory{&bytes, 0};
    OggVorbis_File file;
    // No close callback is given, since the bytes belong to LongBytes and must outlast ov_clear.
    if (ov_open_callbacks(&memory, &file, nullptr, 0, ov_callbacks{ReadMemory, SeekMemory, nullptr, TellMemory}) != 0) {
      state.SkipWithError("the file does not open");
      return;
    }
    int link = 0;
    // Stops at 0, the end of the stream, and also at a negative error code. The samples keep the
    // file's own rate, as nothing resamples them here.
    while (ov_read(&file, buffer.data(), static_cast<int>(buffer.size()), &link) > 0) {
    }
    ov_clear(&file);
  }
  CountRealtime(state);
}
BENCHMARK(BM_BareTremor)->Unit(benchmark::kMillisecond);

// The reference decoder as a program, writing nowhere: its start-up and
// the file's reading count too.
void BM_Oggdec(benchmark::State& state) {
  const std::string command = "oggdec -Q -o /dev/null " + LongFile();
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("oggdec is missing or failed");
      return;
    }
  }
  CountRealtime(state);
}
// The decoding happens in a child process, whose processor time this thread's clock does not see,
// so the wall clock has to be used.
BENCHMARK(BM_Oggdec)->Unit(benchmark::kMillisecond)->UseRealTime();

// Feeds the resampler from a vector it does not own. Read counts in bytes, hence the doubling of
// the sample count, and returns less than asked once the samples run out.
struct Samples {
  const std::vector<int16_t>* samples;
  size_t offset;  // bytes

  static uint32_t Read(void* context, void* buffer, uint32_t size) {
    auto* self = static_cast<Samples*>(context);
    const size_t take = std::min<size_t>(size, self->samples->size() * 2 - self->offset);
    std::memcpy(buffer, reinterpret_cast<const char*>(self->samples->data()) + self->offset, take);
    self->offset += take;
    return static_cast<uint32_t>(take);
  }
};

void BM_Resampler(benchmark::State& state) {
  std::vector<int16_t> samples(static_cast<size_t>(44100 * kSeconds) * 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    // Takes bits 16 to 31 of the product, giving a scattered but repeatable signal: sample 0 is 0,
    // sample 1 is 0x9E37, or -25033.
    samples[i] = static_cast<int16_t>((i * 2654435761u) >> 16);
  }
  AudioFormat in;
  in.rate = 44100;
  in.channels = 2;
  AudioFormat out = in;
  out.rate = 22050;
  std::vector<char> buffer(kPiece);
  for (auto _ : state) {
    // A new resampler each time, so no state is carried over from the pass before; its setup is
    // timed too.
    Resampler resampler;
    if (!resampler.Setup(in, out)) {
      state.SkipWithError("setup failed");
      return;
    }
    Samples input{&samples, 0};
    // The first short piece ends the loop. The output is about 5 292 000 bytes, so some 5167 full
    // pieces come before it.
    while (resampler.Run(kPiece, buffer.data(), &Samples::Read, &input) == kPiece) {
    }
  }
  CountRealtime(state);
}
BENCHMARK(BM_Resampler)->Unit(benchmark::kMillisecond);

// Silence at 44100 Hz stereo, each read taking 200 ms.
class SlowSource final : public AudioSource {
 public:
  bool GetFormat(AudioFormat& format) override {
    format = AudioFormat{};
    format.rate = 44100;
    format.channels = 2;
    return true;
  }
  bool Read(void* buffer, uint32_t size, uint32_t& read) override {
    // Blocks whichever thread calls Read, which is what the round trip below is measured against.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::memset(buffer, 0, size);
    // Each read is filled completely, so this source does not run out while the benchmark lasts.
    read = size;
    return true;
  }
  bool IsReady() override { return true; }
  int32_t GetDuration() override { return 3600; }
  int32_t GetPosition() override { return 0; }
  bool Seek(int32_t /*seconds*/) override { return true; }
};

class SlowPlaylist final : public AudioPlaylist {
 public:
  int TrackCount() const override { return 1; }
  RefPtr<AudioSource> OpenTrack(int /*index*/) override {
    RefPtr<AudioSource> source;
    source.Adopt(new SlowSource);
    return source;
  }
};

constexpr platform::UINT kPing = platform::WM_APP + 77;

// The ping is answered with no work, so a trip measures the queue and the dispatch alone.
platform::LRESULT PingProcedure(platform::HWND window, platform::UINT message, platform::WPARAM wParam,
                                platform::LPARAM lParam) {
  return message == kPing ? 0 : platform::DefWindowProcW(window, message, wParam, lParam);
}

// Each iteration posts a message to a window and takes messages (the
// player's among them) until it is dispatched, then lets 10 ms pass; the
// counters give the slowest round trip and the 99th percentile.
void BM_UiRoundTripWithSlowSource(benchmark::State& state) {
  platform::HeadlessBackend backend{platform::BackendOptions{}};
  const platform::AudioClockSetting clock = platform::AudioClock::Current();
  // The trips are taken with steady_clock and the source really sleeps, so the player's clock has
  // to run in real time as well; the setting saved above is put back after the loop.
  platform::AudioClock::UseRealTime();
  platform::WNDCLASSW windowClass;
  windowClass.lpfnWndProc = &PingProcedure;
  windowClass.lpszClassName = u"benchPing";
  (void)platform::RegisterClassW(&windowClass);
  platform::HWND window = platform::CreateWindowExW(0, u"benchPing", u"", platform::WS_POPUP, 0, 0, 0, 0, nullptr,
                                                    nullptr, nullptr, nullptr);
  SlowPlaylist playlist;
  std::vector<double> trips;
  {
    // The inner block ends the player's life before the clock setting is restored, while the
    // playlist and the backend still exist.
    WaveOutPlayer player;
    player.SetPlaylist(&playlist);
    if (window == nullptr || !player.PlayTrack(0, false, 0)) {
      state.SkipWithError("the player did not start");
      return;
    }
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      (void)platform::PostMessageW(window, kPing, 0, 0);
      platform::MSG message;
      for (bool seen = false; !seen;) {
        // Empties the whole queue, so messages waiting behind the ping also count in its trip.
        // With nothing waiting, the outer loop spins without sleeping, which keeps a sleep's delay
        // out of the figure.
        while (platform::PeekMessageW(&message, nullptr, 0, 0, platform::PM_REMOVE)) {
          (void)platform::DispatchMessageW(&message);
          seen = seen || message.message == kPing;
        }
      }
      trips.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    player.ClearPlaylist(true);
  }
  platform::AudioClock::Restore(clock);
  std::sort(trips.begin(), trips.end());
  state.counters["max_ms"] = trips.back();
  // With 200 sorted trips the index is 200 * 99 / 100 = 198, the second slowest; the slowest is at
  // 199.
  state.counters["p99_ms"] = trips[trips.size() * 99 / 100];
}
// The 10 ms pauses lie inside the timed loop, so the counters, not the benchmark's own time, show
// the trip. 200 iterations last at least 2 s, long enough to span several slow reads.
BENCHMARK(BM_UiRoundTripWithSlowSource)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
