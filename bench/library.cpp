// The library's start: 5 000 generated books (2 000 of this system's own
// format, 2 000 text files, 1 000 HTML files in 100 folders, a quarter with
// side files; half on main memory, half on a storage card), and 20 000 small
// books in one folder (the flat case: a scan must stay linear in the size of
// a folder, as a person with thousands of books in one folder has them).
// Measured: the
// first update that scans everything (beside a plain walk of the same
// folders that only lists them), the second start from the cache (which
// opens no book: counted), the cache's write, and the items' heap; and the
// program's second start on its library, headless at 480x640: from the
// start of the run to the library window's first frame presented (the
// cache read, the places walked, the rows reloaded; books opened counted).

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "book/sidefile/AnnotationFile.h"
#include "core/containers/RefCounted.h"
#include "library/BookFolderScan.h"
#include "library/LibraryModel.h"
#include "library/LibraryText.h"
#include "platform/fs/DevicePath.h"
#include "layout/LayoutHandlers.h"
#include "library/window/LibraryWindow.h"
#include "platform/backend/HeadlessBackend.h"
#include "reader/app/Application.h"
#include "reader/app/DocumentWindow.h"
#include "reader/app/StartRequest.h"
#include "reader/frame/ReaderFrame.h"
#include "tests/fixtures/gen/LibraryFixtures.h"

namespace {

using namespace nubrio;

struct Device {
  std::filesystem::path folder;
  std::filesystem::path root;
  std::filesystem::path card;

  Device() {
    folder = std::filesystem::temp_directory_path() / ("nubrio-bench-library-" + std::to_string(::getpid()));
    root = folder / "root";
    card = folder / "card";
    std::filesystem::create_directories(root / "Windows");
    test::WriteGeneratedLibrary(root, {1000, 1000, 500, 50});
    test::WriteGeneratedLibrary(card, {1000, 1000, 500, 50});
    Use();
    AddSideFiles(u"\\eBooks");
    AddSideFiles(u"\\Storage Card\\eBooks");
  }
  ~Device() { std::filesystem::remove_all(folder); }

  void Use() const {
    platform::SetDeviceRoot(root);
    platform::SetStorageCards({card});
  }

  // A side file with a rating beside every fourth book.
  static void AddSideFiles(const std::u16string& folder) {
    int n = 0;
    BookFolderScan::WalkFolder(folder, true, [&n](const std::u16string& path) {
      if (n++ % 4 != 0) {
        return;
      }
      RefPtr<AnnotationFile> file;
      file.Adopt(new AnnotationFile);
      if (file->OpenOrCreate(ToTextString(path), "book", false, true, false) == 0) {
        (void)file->SetWord(AnnotationWord::kRating, 3);
        (void)file->Flush();
      }
    });
  }

  [[nodiscard]] static std::u16string CachePath() { return u"\\Windows\\NubrioCache.vrp"; }
};

Device& TheDevice() {
  static Device device;
  device.Use();
  return device;
}

// 20 000 books in main memory's eBooks/f0 (4 000 of this system's own
// format, 8 000 text files, 8 000 HTML files, a quarter with side files),
// no storage card.
struct FlatDevice {
  std::filesystem::path folder;
  std::filesystem::path root;

  FlatDevice() {
    folder = std::filesystem::temp_directory_path() / ("nubrio-bench-library-flat-" + std::to_string(::getpid()));
    root = folder / "root";
    std::filesystem::create_directories(root / "Windows");
    // Made in 200 small folders and gathered into one: a side file written
    // through the device layer into a folder of thousands of names costs a
    // listing of that folder, which the set-up need not pay 5 000 times.
    test::WriteGeneratedLibrary(root, {4000, 8000, 8000, 200});
    Use();
    Device::AddSideFiles(u"\\eBooks");
    GatherInto(root / "eBooks" / "f0");
  }

  void GatherInto(const std::filesystem::path& target) const {
    for (const auto& folder : std::filesystem::directory_iterator(root / "eBooks")) {
      if (folder.path() == target) {
        continue;
      }
      for (const auto& file : std::filesystem::directory_iterator(folder.path())) {
        std::filesystem::rename(file.path(), target / file.path().filename());
      }
      std::filesystem::remove(folder.path());
    }
  }
  ~FlatDevice() { std::filesystem::remove_all(folder); }

  void Use() const {
    platform::SetDeviceRoot(root);
    platform::SetStorageCards({});
  }
};

FlatDevice& TheFlatDevice() {
  static FlatDevice device;
  device.Use();
  return device;
}

void BM_PlainWalk(benchmark::State& state) {
  (void)TheDevice();
  for (auto _ : state) {
    size_t files = 0;
    BookFolderScan::Scan(u"", [&files](const std::u16string&) { ++files; });
    benchmark::DoNotOptimize(files);
    state.counters["files"] = static_cast<double>(files);
  }
}
BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMillisecond);

void BM_FirstUpdate(benchmark::State& state) {
  (void)TheDevice();
  for (auto _ : state) {
    LibraryModel model(nullptr, {});
    model.Update();
    state.counters["items"] = static_cast<double>(model.GetItemCount());
    state.counters["books_read"] = static_cast<double>(model.GetBooksRead());
  }
}
BENCHMARK(BM_FirstUpdate)->Unit(benchmark::kMillisecond);

void BM_CacheWrite(benchmark::State& state) {
  (void)TheDevice();
  LibraryModel model(nullptr, Device::CachePath());
  model.Update();
  for (auto _ : state) {
    if (!model.WriteCache()) {
      state.SkipWithError("the cache was not written");
      return;
    }
  }
}
BENCHMARK(BM_CacheWrite)->Unit(benchmark::kMillisecond);

void BM_SecondStart(benchmark::State& state) {
  (void)TheDevice();
  {
    LibraryModel first(nullptr, Device::CachePath());
    first.Update();
    (void)first.WriteCache();
  }
  for (auto _ : state) {
    LibraryModel model(nullptr, Device::CachePath());
    model.Update();
    state.counters["items"] = static_cast<double>(model.GetItemCount());
    state.counters["books_read"] = static_cast<double>(model.GetBooksRead());
  }
}
BENCHMARK(BM_SecondStart)->Unit(benchmark::kMillisecond);

void BM_FlatFirstUpdate(benchmark::State& state) {
  (void)TheFlatDevice();
  for (auto _ : state) {
    LibraryModel model(nullptr, {});
    model.Update();
    state.counters["items"] = static_cast<double>(model.GetItemCount());
    state.counters["books_read"] = static_cast<double>(model.GetBooksRead());
  }
}
BENCHMARK(BM_FlatFirstUpdate)->Unit(benchmark::kMillisecond);

void BM_FlatSecondStart(benchmark::State& state) {
  (void)TheFlatDevice();
  {
    LibraryModel first(nullptr, Device::CachePath());
    first.Update();
    (void)first.WriteCache();
  }
  for (auto _ : state) {
    LibraryModel model(nullptr, Device::CachePath());
    model.Update();
    state.counters["items"] = static_cast<double>(model.GetItemCount());
    state.counters["books_read"] = static_cast<double>(model.GetBooksRead());
  }
}
BENCHMARK(BM_FlatSecondStart)->Unit(benchmark::kMillisecond);

// The heap the items hold: each item with its texts.
void BM_ItemHeap(benchmark::State& state) {
  (void)TheDevice();
  LibraryModel model(nullptr, Device::CachePath());
  model.Update();
  for (auto _ : state) {
    size_t bytes = 0;
    for (size_t i = 0; i < model.GetItemCount(); ++i) {
      const LibraryItem& item = model.GetItem(i);
      bytes += sizeof(LibraryItem) + 2 * (item.path.capacity() + item.title.capacity() +
                                          item.bookName.capacity() + item.author.capacity());
      for (const std::u16string& name : item.categories) {
        bytes += sizeof(name) + 2 * name.capacity();
      }
    }
    benchmark::DoNotOptimize(bytes);
    state.counters["item_heap_bytes"] = static_cast<double>(bytes);
  }
}
BENCHMARK(BM_ItemHeap)->Iterations(1);

using Clock = std::chrono::steady_clock;

// What a run of the program on its library found once its loop went idle.
struct WindowRun {
  platform::HeadlessBackend* backend = nullptr;
  Clock::time_point start;
  double firstFrameMs = -1.0;
  uint32_t booksRead = 0;
  int rows = 0;
};

void TakeFirstFrame(platform::HWND /*window*/, void* data) {
  auto& run = *static_cast<WindowRun*>(data);
  if (run.backend->Presents() > 0) {
    run.firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - run.start).count();
  }
  Application* application = Application::Current();
  ReaderFrame* frame = application != nullptr ? application->GetDocumentWindow()->GetFrame() : nullptr;
  if (frame != nullptr && frame->GetLibraryModel() != nullptr && frame->GetLibraryWindow() != nullptr) {
    run.booksRead = frame->GetLibraryModel()->GetBooksRead();
    run.rows = frame->GetLibraryWindow()->GetItemCount();
  }
}

void RunOnLibrary(WindowRun& run) {
  platform::BackendOptions screen;
  screen.width = 480;
  screen.height = 640;
  screen.dpi = 192;
  platform::HeadlessBackend backend(screen);
  run.backend = &backend;
  backend.SetScript(platform::EventScript{}, true);
  const StartRequest start = StartRequest::ForArgument("oeb:library");
  static int module = 0;
  run.start = Clock::now();
  (void)ReaderMain(&module, start, ReaderMainHooks{&TakeFirstFrame, &run});
  run.backend = nullptr;
}

void BM_SecondStartWindow(benchmark::State& state) {
  (void)TheDevice();
  InstallLayoutHandlers();
  // The first start scans the device and leaves its cache.
  WindowRun first;
  RunOnLibrary(first);
  for (auto _ : state) {
    WindowRun run;
    RunOnLibrary(run);
    if (run.firstFrameMs < 0) {
      state.SkipWithError("no frame was presented");
      return;
    }
    state.SetIterationTime(run.firstFrameMs / 1000.0);
    state.counters["books_read"] = static_cast<double>(run.booksRead);
    state.counters["rows"] = static_cast<double>(run.rows);
  }
}
BENCHMARK(BM_SecondStartWindow)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
