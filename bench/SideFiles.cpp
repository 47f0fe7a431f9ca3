// A book's side file of 10 000 bookmarks, each with a 40-character note
// (about 1.5 MB): opening it and adding one bookmark with its note; the
// same followed by the flush; and, as the flush's peer, a plain write of
// the same bytes to a sibling, fsync and rename. Targets: the open and add
// under 5 ms; with the flush under twice the peer plus 1 ms.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "bench/support/Figures.h"
#include "book/sidefile/AnnotationFile.h"
#include "core/containers/RefCounted.h"
#include "platform/fs/DevicePath.h"

namespace {

using namespace nubrio;

constexpr uint32_t kBookmarks = 10000;
constexpr const char16_t* kBook = u"\\bench.pdb";

RefPtr<AnnotationFile> OpenBook() {
  RefPtr<AnnotationFile> file;
  file.Adopt(new AnnotationFile);
  if (file->OpenOrCreate(TextString(kBook), "Bench book", false, true, true) != 0) {
    return {};
  }
  return file;
}

// The bytes of the side file with its 10 000 bookmarks, made once.
const std::vector<char>& SideFileBytes() {
  static std::vector<char> bytes = [] {
    std::filesystem::path path = bench::RunRoot() / "bench.vrp";
    std::filesystem::remove(path);
    RefPtr<AnnotationFile> file = OpenBook();
    std::u16string note(40, u'n');
    for (uint32_t i = 0; i < kBookmarks; ++i) {
      uint32_t id = file->AddBookmark(i * 100, i * 100 + 20, i * 100, 0, 0, 1);
      if (file->SetBookmarkText(id, BookmarkSlot::kNote, note) != StoreStatus::kDone) {
        std::abort();
      }
    }
    if (!file->Flush()) {
      std::abort();
    }
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
  }();
  return bytes;
}

void RestoreSideFile() {
  std::ofstream out(bench::RunRoot() / "bench.vrp", std::ios::binary | std::ios::trunc);
  out.write(SideFileBytes().data(), static_cast<std::streamsize>(SideFileBytes().size()));
}

// False when the bookmark or its note could not be added.
bool AddOne(AnnotationFile& file) {
  const uint32_t id = file.AddBookmark(123456, 123470, 123456, 0, 0, 1);
  return id != AnnotationFile::kNotFound &&
         file.SetBookmarkText(id, BookmarkSlot::kNote, std::u16string(40, u'a')) == StoreStatus::kDone;
}

void OpenAndAddBookmark(benchmark::State& state) {
  RestoreSideFile();
  for (auto _ : state) {
    RefPtr<AnnotationFile> file = OpenBook();
    if (!file || !AddOne(*file)) {
      state.SkipWithError("the side file does not open or take a bookmark");
      return;
    }
    state.PauseTiming();
    file->GetDatabase()->DiscardChanges();
    file.Reset();
    state.ResumeTiming();
  }
  state.counters["file_bytes"] = static_cast<double>(SideFileBytes().size());
}
BENCHMARK(OpenAndAddBookmark)->Unit(benchmark::kMillisecond);

void OpenAddBookmarkAndFlush(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    RestoreSideFile();
    state.ResumeTiming();
    RefPtr<AnnotationFile> file = OpenBook();
    if (!file || !AddOne(*file) || !file->Flush()) {
      state.SkipWithError("the side file does not take and keep a bookmark");
      return;
    }
    state.PauseTiming();
    file->GetDatabase()->DiscardChanges();
    file.Reset();
    state.ResumeTiming();
  }
}
BENCHMARK(OpenAddBookmarkAndFlush)->Unit(benchmark::kMillisecond);

// The peer: the same bytes written to a sibling, made durable and renamed
// over the file.
void PlainWriteFsyncRename(benchmark::State& state) {
  std::string target = (bench::RunRoot() / "peer.vrp").string();
  std::string sibling = (bench::RunRoot() / "peer.tmp").string();
  const std::vector<char>& bytes = SideFileBytes();
  for (auto _ : state) {
    int fd = ::open(sibling.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    bool ok = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
              ::fsync(fd) == 0;
    ok = fd >= 0 && ::close(fd) == 0 && ok && std::rename(sibling.c_str(), target.c_str()) == 0;
    if (!ok) {
      state.SkipWithError("cannot write the peer file");
      break;
    }
  }
}
BENCHMARK(PlainWriteFsyncRename)->Unit(benchmark::kMillisecond);

}  // namespace
