// The wave device writing a file, as a person waits for it: whole
// processes timed side by side in rounds, so that a loaded machine weighs
// on each alike (paired figures), on a generated 10-minute, 44100 Hz
// stereo Ogg Vorbis file.
//   oggdec -Q -o F.wav                       the peer: decodes to a WAV file
//   nubrio-tool play --device wav:F.wav      the player on the wav device
// Each figure is the median (and the 90th percentile) of the rounds; the
// ratio is of the medians (below 1: ours is faster).
//   bench_wave_file   (NUBRIO_WAVE_ROUNDS rounds, 7 by default;
//                      NUBRIO_WAVE_OTHER_TOOL=PATH times another build's
//                      nubrio-tool too, as other_wav_ms)
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/Figures.h"
#include "tests/fixtures/gen/ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using nubrio::bench::MillisecondsSince;
using nubrio::bench::Percentile;
using nubrio::test::ChildProcess;
using Clock = std::chrono::steady_clock;

constexpr int kSeconds = 600;
constexpr int kDefaultRounds = 7;

int Rounds() {
  const char* text = std::getenv("NUBRIO_WAVE_ROUNDS");
  const int rounds = text != nullptr ? std::atoi(text) : 0;
  return rounds > 0 ? rounds : kDefaultRounds;
}

// Milliseconds from start to exit; negative when the program failed.
double TimeProcess(const std::vector<std::string>& argv, const fs::path& folder) {
  const Clock::time_point start = Clock::now();
  ChildProcess child(argv, folder);
  std::string rest;
  const int code = child.Finish(rest);
  const double ms = MillisecondsSince(start);
  return code == 0 ? ms : -1;
}

void BM_WavFileSideBySide(benchmark::State& state) {
  const fs::path folder = fs::temp_directory_path() / ("nubrio-bench-wave-" + std::to_string(getpid()));
  fs::create_directories(folder);
  nubrio::bench::RemoveAtExit(folder);
  const std::string ogg = (folder / "long600.ogg").string();
  const std::string make =
      "sh " + std::string(NUBRIO_LONG_AUDIO_SCRIPT) + " " + std::to_string(kSeconds) + " " + ogg;
  if (std::system(make.c_str()) != 0) {
    state.SkipWithError("cannot make the Ogg file (are sox and oggenc installed?)");
    return;
  }
  const std::string ours = (folder / "ours.wav").string();
  const std::string theirs = (folder / "theirs.wav").string();
  const std::vector<std::string> tool{std::string(NUBRIO_BINARY_DIR) + "/tools/nubrio-tool", "play", "--device",
                                      "wav:" + ours, ogg};
  const std::vector<std::string> peer{"oggdec", "-Q", "-o", theirs, ogg};
  const char* otherPath = std::getenv("NUBRIO_WAVE_OTHER_TOOL");
  std::vector<std::string> other;
  if (otherPath != nullptr && *otherPath != '\0') {
    other = {otherPath, "play", "--device", "wav:" + (folder / "other.wav").string(), ogg};
  }
  std::vector<double> toolMs;
  std::vector<double> peerMs;
  std::vector<double> otherMs;
  bool ok = true;
  for (auto _ : state) {
    for (int round = 0; round < Rounds(); ++round) {
      peerMs.push_back(TimeProcess(peer, folder));
      toolMs.push_back(TimeProcess(tool, folder));
      ok = ok && peerMs.back() >= 0 && toolMs.back() >= 0;
      if (!other.empty()) {
        otherMs.push_back(TimeProcess(other, folder));
        ok = ok && otherMs.back() >= 0;
      }
    }
  }
  if (!ok) {
    state.SkipWithError("a program failed (is oggdec installed?)");
    return;
  }
  state.counters["oggdec_ms"] = Percentile(peerMs, 0.5);
  state.counters["oggdec_ms_p90"] = Percentile(peerMs, 0.9);
  state.counters["tool_wav_ms"] = Percentile(toolMs, 0.5);
  state.counters["tool_wav_ms_p90"] = Percentile(toolMs, 0.9);
  if (!otherMs.empty()) {
    state.counters["other_wav_ms"] = Percentile(otherMs, 0.5);
    state.counters["other_wav_ms_p90"] = Percentile(otherMs, 0.9);
  }
  state.counters["tool_per_oggdec"] = Percentile(toolMs, 0.5) / Percentile(peerMs, 0.5);
}

BENCHMARK(BM_WavFileSideBySide)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
