// Any bytes as the start book's side file, then the rest of the input as a
// sequence of annotation operations on the reader: notes and bookmarks,
// annotations of any range, kind and flags, deletions, links marked and
// completed, moves to the next and previous annotation, annotations shown,
// sketch pages added and drawn, and page turns. Nothing may crash, and the
// side file the reader leaves must open again.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "book/sidefile/AnnotationFile.h"
#include "core/containers/RefCounted.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/FuzzPieces.h"
#include "fuzz/FuzzSchedule.h"
#include "fuzz/ShellFuzzing.h"
#include "platform/fs/FaultPoints.h"
#include "reader/sketch/SketchOverlay.h"
#include "reader/view/PageContent.h"

namespace {

using namespace nubrio;
using nubrio::fuzz::Check;

constexpr char16_t kBook[] = u"\\books\\long.txt";
constexpr char16_t kSideFile[] = u"\\books\\long.vrp";
constexpr std::size_t kMaxOperations = 64;

std::uint32_t AnyAnnotation(ReaderView& view, fuzz::ByteReader& in) {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  const PageContent* page = view.GetPageContent();
  if (page == nullptr || !page->GetPageRange(start, end)) {
    return in.WordBigEndian();
  }
  const std::uint32_t found = view.Annotations().FindAt(0, 0xFFFFFFFF, in.Byte() | 0x100);
  return found != AnnotationFile::kNotFound ? found : view.Annotations().FindAt(start, end, 0xFFFFFFFF);
}

// The page's range is asked for only by the operations that use it: asking
// lays the page out, and the others find it as the reader leaves it.
std::uint32_t PageStart(ReaderView& view, std::uint32_t& end) {
  std::uint32_t start = 0;
  end = 0;
  if (const PageContent* page = view.GetPageContent()) {
    (void)page->GetPageRange(start, end);
  }
  return start;
}

void RunOperation(ReaderView& view, fuzz::ByteReader& in) {
  std::uint32_t end = 0;
  switch (in.Byte() % 12) {
    case 0:
      (void)view.Annotations().AddNoteAtSelection(StringSlice());
      break;
    case 1: {
      std::uint32_t index = 0;
      const std::uint32_t from = PageStart(view, end) + in.Byte();
      (void)view.Annotations().Create(from, from + in.Byte(), u"text", u"note", in.WordBigEndian(),
                                  in.WordBigEndian(), in.WordBigEndian(),
                                  in.Byte() % 2 != 0 ? u"oeb:redirect?title=x#y" : u"", index);
      break;
    }
    case 2:
      (void)view.Annotations().DeleteWithLink(AnyAnnotation(view, in));
      break;
    case 3: {
      const std::uint32_t start = PageStart(view, end);
      view.Annotations().DeleteAt(in.WordBigEndian(), start, end, AnnotationFile::kNotFound);
      break;
    }
    case 4:
      if (in.Byte() % 2 != 0) {
        view.Annotations().MarkSelectionAsLinkSource();
      } else {
        view.Annotations().MarkAnnotationAsLinkSource(AnyAnnotation(view, in));
      }
      break;
    case 5: {
      view.Annotations().MarkLinkTarget();
      std::uint32_t index = 0;
      (void)view.Annotations().CompleteLink(in.Byte() % 2 != 0, index);
      break;
    }
    case 6:
      (void)view.Navigation().GoToNextAnnotation();
      break;
    case 7:
      (void)view.Navigation().GoToPreviousAnnotation();
      break;
    case 8:
      (void)view.Annotations().Show(AnyAnnotation(view, in));
      break;
    case 9:
      (void)view.Navigation().GoToAnnotation(nullptr, AnyAnnotation(view, in), in.Byte() % 2 != 0);
      break;
    case 10:
      if (view.Sketches().Add()) {
        if (SketchOverlay* overlay = view.Sketches().GetOverlay()) {
          const Point from{static_cast<std::int32_t>(in.Byte()), static_cast<std::int32_t>(in.Byte())};
          const Point to{static_cast<std::int32_t>(in.Byte()), static_cast<std::int32_t>(in.Byte())};
          (void)overlay->OnPointerDown(from);
          (void)overlay->OnPointerMove(true, to);
          (void)overlay->OnPointerUp(to);
          overlay->ClosePage();
        }
      } else {
        (void)view.Sketches().GoTo(in.Byte() % 4);
      }
      break;
    default:
      (void)view.Navigation().StepPages(in.Byte() % 2 != 0 ? 2 : -2, 1, 1);
      break;
  }
}

// The book is opened once in the process: each input only replaces its
// side file under it and goes back to the place that file keeps. An input
// that leaves the book (a link into another) has it opened again by the
// next one.
ReaderView& ShowBook() {
  fuzz::ShellFuzzReader& reader = fuzz::ShellFuzzReader::Get();
  static ReaderView* view = [&reader] {
    ReaderView* started = reader.Start();
    Check(started != nullptr);
    started->GetSettings()->Options().keepAnnotationFiles = 1;
    return started;
  }();
  StringSlice shown;
  if (!view->Session().GetUrlText(shown) || shown.View() != kBook ||
      view->GetContentKind() != ContentKind::kPage) {
    (void)view->Navigate(StringSlice(std::u16string_view(kBook)), true);
  }
  return *view;
}

// A damaged side file is set aside under the first free numbered name:
// left there, each input would look past all the earlier ones.
void ForgetSetAsideFile(ReaderView& view) {
  AnnotationFile* file = view.Session().GetAnnotationFile();
  if (file == nullptr || file->GetSetAsidePath().IsEmpty()) {
    return;
  }
  TextString path(file->GetSetAsidePath());
  if (path.ConvertToUtf16() && path.GetWide() != nullptr) {
    if (const auto host = platform::HostPathOf(std::u16string_view(path.GetWide(), path.GetViewCharCount()))) {
      std::error_code ignored;
      std::filesystem::remove(*host, ignored);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::PreferPlainSchedule(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
#if NUBRIO_FILE_FAULTS
  // Every change is written back at once: the disk would set the pace.
  platform::SkipDurableSync(true);
#endif
  ReaderView& view = ShowBook();
  view.Session().DetachAnnotationFile();
  view.Navigation().ClearHistory();
  fuzz::ByteReader in(data, size);
  const std::size_t fileSize = std::min<std::size_t>(size, std::size_t{in.Byte()} << 8 | in.Byte());
  // The device root stays for the process, and the file is made under this
  // very name: it is looked up once.
  static const std::optional<std::filesystem::path> sideFile = platform::HostPathOf(kSideFile);
  Check(sideFile.has_value());
  {
    const std::size_t taken = std::min(fileSize, size - in.Position());
    (void)fuzz::WriteWholeFile(*sideFile, data + in.Position(), taken);
    in.Skip(taken);
  }
  StringSlice shown;
  if (view.Session().GetUrlText(shown) && shown.View() == kBook) {
    (void)view.Session().ReattachAnnotationFile();
    ForgetSetAsideFile(view);
    // The reader writes the file back after every change; here only the
    // end of the input needs to be on disk, where it is checked.
    if (AnnotationFile* file = view.Session().GetAnnotationFile()) {
      file->SetWriteBack(SideFileWriteBack::kWhenReleased);
    }
    view.Reload();
    for (std::size_t n = 0; n < kMaxOperations && !in.AtEnd(); ++n) {
      RunOperation(view, in);
    }
  }
  fuzz::ShellFuzzReader::Get().Finish();
  // Let go of, the side file is written back whole, once.
  if (view.Session().GetUrlText(shown) && shown.View() == kBook) {
    view.Session().DetachAnnotationFile();
  }
  RefPtr<AnnotationFile> file;
  file.Adopt(new AnnotationFile);
  Check(file->Open(TextString(kBook), true) == 0 || !std::filesystem::exists(*sideFile));
  file.Reset();
  std::error_code ignored;
  std::filesystem::remove(*sideFile, ignored);
  return 0;
}
