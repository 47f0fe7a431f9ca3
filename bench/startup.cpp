// Start-up as a person waits for it: whole processes, timed side by side in
// rounds, so that a loaded machine weighs on each alike (paired figures).
//   sqlite3 "select 1"        the peer: a program that starts, answers, ends
//   nubrio-tool version       the tool, start to end
//   nubrio --headless         the reader on the generated 13 MB novel (the
//                             paging benchmark's, an LZ77 book): to the first
//                             page, and to the end of the process
//   nubrio --sdl              the same in a desktop window on a virtual
//                             display (Xvfb), when there is one
//   nubrio-tool script run    an empty script beside `duk -e 1`, and
//                             fib(27) beside `mujs` on the same file: two
//                             script engines that start small
// The reader's first page is the moment its events file's first line
// ("print state") is answered: the player runs it once the first page is
// painted and presented. Each figure is the median (and the 90th
// percentile) of the rounds; the ratios are of the medians.
//   bench_startup   (NUBRIO_STARTUP_ROUNDS rounds, 30 by default;
//                    NUBRIO_STARTUP_NO_DESKTOP=1 leaves the desktop out;
//                    the script pairs are skipped when a peer is missing)
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/Figures.h"
#include "tests/fixtures/gen/ChildProcess.h"
#include "tests/fixtures/gen/NovelFixture.h"
#include "tests/fixtures/gen/VirtualDisplay.h"

namespace {

namespace fs = std::filesystem;
using nubrio::bench::MillisecondsSince;
using nubrio::bench::Percentile;
using nubrio::test::ChildEnvironment;
using nubrio::test::ChildProcess;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kNovelBytes = 13u << 20;
constexpr int kDefaultRounds = 30;

struct Timing {
  double firstLineMs = 0;
  double endMs = 0;
  bool ok = false;
};

// Runs the program to its end, noting when its first line of output came.
Timing TimeProcess(const std::vector<std::string>& argv, const fs::path& folder, const ChildEnvironment& environment) {
  Timing timing;
  const Clock::time_point start = Clock::now();
  ChildProcess child(argv, folder, environment);
  std::string line;
  const bool said = child.ReadLine(line);
  timing.firstLineMs = MillisecondsSince(start);
  std::string rest;
  timing.ok = child.Finish(rest) == 0 && said;
  timing.endMs = MillisecondsSince(start);
  return timing;
}

// Runs a program that may print nothing to its end.
Timing TimeToEnd(const std::vector<std::string>& argv, const fs::path& folder, const ChildEnvironment& environment) {
  Timing timing;
  const Clock::time_point start = Clock::now();
  ChildProcess child(argv, folder, environment);
  std::string output;
  timing.ok = child.Finish(output) == 0;
  timing.endMs = MillisecondsSince(start);
  return timing;
}

struct Series {
  std::string name;
  std::vector<double> values;

  [[nodiscard]] double Median() const { return Percentile(values, 0.5); }
  [[nodiscard]] double P90() const { return Percentile(values, 0.9); }
};

// The programs of this build, or of the build NUBRIO_STARTUP_BUILD names
// (to set two builds' figures side by side).
fs::path BinaryPath(const char* relative) {
  const char* build = std::getenv("NUBRIO_STARTUP_BUILD");
  return fs::path(build != nullptr && *build != '\0' ? build : NUBRIO_BINARY_DIR) / relative;
}

int Rounds() {
  const char* text = std::getenv("NUBRIO_STARTUP_ROUNDS");
  const int rounds = text != nullptr ? std::atoi(text) : 0;
  return rounds > 0 ? rounds : kDefaultRounds;
}

void BM_StartupSideBySide(benchmark::State& state) {
  const fs::path folder = fs::temp_directory_path() / ("nubrio-bench-startup-" + std::to_string(getpid()));
  fs::create_directories(folder);
  nubrio::bench::RemoveAtExit(folder);
  if (!nubrio::test::WriteNovel(folder, "novel", kNovelBytes)) {
    state.SkipWithError("cannot write the novel");
    return;
  }
  const std::string root = (folder / "root").string();
  const std::string book = (folder / "novel.pdb").string();
  const std::string events = (folder / "first-page.events").string();
  if (std::FILE* file = std::fopen(events.c_str(), "w")) {
    std::fputs("print state\nquit\n", file);
    std::fclose(file);
  }
  const std::string reader = BinaryPath("app/nubrio").string();
  const std::vector<std::string> sqlite{"sqlite3", ":memory:", "select 1"};
  const std::vector<std::string> tool{BinaryPath("tools/nubrio-tool").string(), "version"};
  const std::vector<std::string> headless{reader, "--headless", "--root", root, "--events", events, book};
  const std::vector<std::string> desktop{reader, "--sdl", "--root", root, "--events", events, book};
  ChildEnvironment noDisplay;
  noDisplay.removed = {"DISPLAY", "WAYLAND_DISPLAY"};
  std::unique_ptr<nubrio::test::VirtualDisplay> display;
  ChildEnvironment onDisplay;
  if (std::getenv("NUBRIO_STARTUP_NO_DESKTOP") == nullptr) {
    display = std::make_unique<nubrio::test::VirtualDisplay>(1280, 1024, 96);
    if (display->IsReady()) {
      onDisplay.removed = {"WAYLAND_DISPLAY"};
      onDisplay.set = {display->Variable()};
    } else {
      display.reset();
    }
  }
  // The first runs make the device root, its configuration and the book's
  // side file, and the window's place: the rounds measure later starts.
  (void)TimeProcess(headless, folder, noDisplay);
  if (display != nullptr) {
    (void)TimeProcess(desktop, folder, onDisplay);
  }
  Series sqliteEnd{"sqlite3_ms", {}};
  Series toolEnd{"tool_version_ms", {}};
  Series headlessPage{"headless_page_ms", {}};
  Series headlessEnd{"headless_end_ms", {}};
  Series desktopPage{"desktop_page_ms", {}};
  Series desktopEnd{"desktop_end_ms", {}};
  bool ok = true;
  for (auto _ : state) {
    for (int round = 0; round < Rounds(); ++round) {
      const Timing peer = TimeProcess(sqlite, folder, noDisplay);
      const Timing version = TimeProcess(tool, folder, noDisplay);
      const Timing page = TimeProcess(headless, folder, noDisplay);
      ok = ok && peer.ok && version.ok && page.ok;
      sqliteEnd.values.push_back(peer.endMs);
      toolEnd.values.push_back(version.endMs);
      headlessPage.values.push_back(page.firstLineMs);
      headlessEnd.values.push_back(page.endMs);
      if (display != nullptr) {
        const Timing window = TimeProcess(desktop, folder, onDisplay);
        ok = ok && window.ok;
        desktopPage.values.push_back(window.firstLineMs);
        desktopEnd.values.push_back(window.endMs);
      }
    }
  }
  if (!ok) {
    state.SkipWithError("a program failed (is sqlite3 installed?)");
    return;
  }
  for (const Series* series : {&sqliteEnd, &toolEnd, &headlessPage, &headlessEnd, &desktopPage, &desktopEnd}) {
    if (!series->values.empty()) {
      state.counters[series->name] = series->Median();
      state.counters[series->name + "_p90"] = series->P90();
    }
  }
  state.counters["tool_per_sqlite3"] = toolEnd.Median() / sqliteEnd.Median();
  if (!desktopPage.values.empty()) {
    state.counters["desktop_per_headless_page"] = desktopPage.Median() / headlessPage.Median();
  }
}

BENCHMARK(BM_StartupSideBySide)->Iterations(1)->Unit(benchmark::kMillisecond);

// Each of ours is followed at once by its peer, so that both meet the same
// load. fib takes more than the default step budget, which is lifted.
void BM_ScriptStartSideBySide(benchmark::State& state) {
  const fs::path folder = fs::temp_directory_path() / ("nubrio-bench-script-start-" + std::to_string(getpid()));
  fs::create_directories(folder);
  nubrio::bench::RemoveAtExit(folder);
  const std::string tool = BinaryPath("tools/nubrio-tool").string();
  const std::string fib = std::string(NUBRIO_BENCH_SCRIPTS) + "/fib27.js";
  const std::vector<std::vector<std::string>> commands{{tool, "script", "run", "-e", ""},
                                                       {"duk", "-e", "1"},
                                                       {tool, "script", "run", "--steps", "0", fib},
                                                       {"mujs", fib}};
  std::vector<Series> series{{"tool_empty_script_ms", {}}, {"duk_ms", {}}, {"tool_fib_ms", {}}, {"mujs_fib_ms", {}}};
  ChildEnvironment environment;
  bool ok = true;
  for (auto _ : state) {
    for (int round = 0; round < Rounds() && ok; ++round) {
      for (std::size_t i = 0; i < commands.size(); ++i) {
        const Timing timing = TimeToEnd(commands[i], folder, environment);
        ok = ok && timing.ok;
        series[i].values.push_back(timing.endMs);
      }
    }
  }
  if (!ok) {
    state.SkipWithError("a program failed (are duk and mujs installed?)");
    return;
  }
  for (const Series& each : series) {
    state.counters[each.name] = each.Median();
    state.counters[each.name + "_p90"] = each.P90();
  }
  state.counters["empty_per_duk"] = series[0].Median() / series[1].Median();
  state.counters["fib_per_mujs"] = series[2].Median() / series[3].Median();
}

BENCHMARK(BM_ScriptStartSideBySide)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
