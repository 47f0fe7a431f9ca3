// The reader dialogs' targets (Release, headless 480 x 640):
// - the annotation list of a side file of 10 000 annotations loaded and
//   painted: under 100 ms;
// - a find miss over a 64 MB text book: under 1 s.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/support/Figures.h"
#include "book/sidefile/AnnotationFile.h"
#include "book/stream/FileTextStream.h"
#include "core/containers/RefCounted.h"
#include "core/encoding/Encoding.h"
#include "core/files/OpenFlags.h"
#include "library/annotations/AnnotationList.h"
#include "library/annotations/AnnotationListHost.h"
#include "library/annotations/AnnotationListWindow.h"
#include "library/annotations/SideFileAnnotationSource.h"
#include "library/dialogs/TextFinder.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/fs/DevicePath.h"
#include "platform/win/Win.h"
#include "script/search/PlainTextSearcher.h"
#include "tests/fixtures/gen/SideFileFixtures.h"

namespace {

using namespace nubrio;

// Times the annotation list and a text search on generated files. The list benchmarks read a side
// file through AnnotationFile and SideFileAnnotationSource, one into a bare AnnotationList, the
// other through an AnnotationListWindow with its queued work run to the end. The search benchmark
// runs a TextFinder over a FileTextStream. Inputs are written below bench::RunRoot() first and
// then opened by device paths such as \book.txt, so writing must come before opening. A failed
// setup aborts the list benchmarks, while the search reports it through SkipWithError.
constexpr int kWidth = 480;
constexpr int kHeight = 640;
constexpr std::uint32_t kAnnotations = 10000;
// A lower bound for the file: whole lines of 78 bytes are written until 67108864 is reached, which
// takes 860371 lines and ends 74 bytes over.
constexpr size_t kBookBytes = 64u << 20;

// Answers every question with false and ignores every notice, so the list can run without a user
// and no callback alters the annotations.
class QuietHost final : public AnnotationListHost {
 public:
  bool ConfirmAnnotationDeletion() override { return false; }
  bool EditAnnotationText(std::uint32_t, std::u16string&) override { return false; }
  void OnAnnotationOpened(bool) override {}
  void CloseAnnotationList() override {}
  bool RunOptionsFromList(bool) override { return false; }
  void KeepStatusBarChoice(bool) override {}
  void ToggleFullScreenFromList() override {}
};

void WriteSideFile() {
  // Only the side file is written, no book.txt beside it. The stream closes when the function
  // returns, so the bytes are complete before a caller opens them.
  std::ofstream out(bench::RunRoot() / "book.vrp", std::ios::binary);
  const std::vector<uint8_t> bytes = test::AnnotationKindsSideFile(kAnnotations);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The rows alone, without a window: what reading the side file costs.
void AnnotationListOf10000Loaded(benchmark::State& state) {
  WriteSideFile();
  RefPtr<AnnotationFile> file;
  file.Adopt(new AnnotationFile);
  if (file->Open(TextString(u"\\book.txt"), true) != 0) std::abort();
  SideFileAnnotationSource source(file.Get());
  AnnotationList list;
  list.SetSource(&source);
  for (auto _ : state) {
    list.Load();
    // Too few rows stop the run, so a load that came back short can't pass as a fast one.
    if (list.GetShownRows().size() < kAnnotations) std::abort();
  }
}
BENCHMARK(AnnotationListOf10000Loaded)->Unit(benchmark::kMillisecond);

void AnnotationListOf10000LoadedAndPainted(benchmark::State& state) {
  platform::HeadlessBackend backend(platform::BackendOptions{kWidth, kHeight, 96, 16});
  WriteSideFile();
  RefPtr<AnnotationFile> file;
  file.Adopt(new AnnotationFile);
  if (file->Open(TextString(u"\\book.txt"), true) != 0) std::abort();
  SideFileAnnotationSource source(file.Get());
  source.SetPageOfPosition([](std::uint32_t position, std::uint32_t& page) {
    // A fixed 2000 positions to a page replaces a laid-out book: position 4500 gives 4500 / 2000 +
    // 1 = page 3.
    page = position / 2000 + 1;
    return true;
  });
  QuietHost host;
  platform::HWND parent = platform::CreateWindowExW(0, u"STATIC", u"", platform::WS_POPUP | platform::WS_VISIBLE, 0, 0,
                                                    kWidth, kHeight, nullptr, nullptr, nullptr, nullptr);
  AnnotationListWindow window(host, source);
  if (!window.Create(parent, nullptr, true)) std::abort();
  window.Show(true);
  window.LayOutIn(0, 0, kWidth, kHeight);
  for (auto _ : state) {
    window.Load();
    // Run inside the timed loop, so that work which Load leaves queued, painting included, is
    // counted.
    backend.RunUntilIdle();
    if (window.GetRows().GetShownRows().size() < kAnnotations) std::abort();
  }
  window.Show(false);
  platform::DestroyWindow(parent);
}
BENCHMARK(AnnotationListOf10000LoadedAndPainted)->Unit(benchmark::kMillisecond);

void FindMissOver64MbBook(benchmark::State& state) {
  // The benchmark library may call this function several times while it settles the iteration
  // count; the static writes the book once and keeps the outcome for later calls.
  static const bool written = [] {
    std::ofstream out(bench::RunRoot() / "long.txt", std::ios::binary);
    const std::string line = "The river ran under the light of a night that would not end, page after page.\n";
    for (size_t size = 0; size < kBookBytes; size += line.size()) out << line;
    return out.good();
  }();
  if (!written) {
    state.SkipWithError("the book could not be written");
    return;
  }
  FileTextStream stream;
  auto disk = std::make_unique<DiskFile>(u"\\long.txt", OpenFlag::kRead | OpenFlag::kOpenExisting, 0);
  // The searchers read the text as UTF-16, as documents deliver it.
  if (!stream.Open(std::move(disk), u"\\long.txt", 1252, kCodePageUtf16)) {
    state.SkipWithError("the book did not open");
    return;
  }
  // The lambda holds the stream by reference. The finder is declared after it and so is destroyed
  // first.
  TextFinder finder([&stream] {
    auto searcher = std::make_unique<PlainTextSearcher>();
    searcher->SetSource(stream);
    return std::unique_ptr<TextSearcher>(std::move(searcher));
  });
  // No line holds an "a" followed by a "b", so the word can't match anywhere and the whole text
  // must be read.
  const std::u16string absent = u"absentia";
  for (auto _ : state) {
    // Set again for each pass, so that a search doesn't depend on where the previous one ended.
    finder.SetDirection(SearchDirection::kFirst);
    SearchMatch match;
    const TextFinder::Result result = finder.Find(StringSlice(absent), false, false, match);
    if (result != TextFinder::Result::kNotFound) {
      state.SkipWithError(("the search answered " + std::to_string(static_cast<int>(result))).c_str());
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBookBytes));
}
BENCHMARK(FindMissOver64MbBook)->Unit(benchmark::kMillisecond);

}  // namespace
