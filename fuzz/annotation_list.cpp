// Any bytes as a book's side file, shown in the annotation list: loaded,
// refreshed under every filter and both orders, then renamed and deleted
// row by row as the bytes after the first 64 ask; the file flushes and
// opens again.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "book/sidefile/AnnotationFile.h"
#include "core/containers/RefCounted.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzFiles.h"
#include "library/annotations/AnnotationKind.h"
#include "library/annotations/AnnotationList.h"
#include "library/annotations/SideFileAnnotationSource.h"
#include "platform/fs/DevicePath.h"

namespace {

using namespace nubrio;
using nubrio::fuzz::Check;

// The script is read from the same bytes that were written as the side file, so an input of 64
// bytes or fewer runs no steps, and bytes from offset 128 on only matter as file content.
constexpr size_t kScriptStart = 64;
constexpr size_t kMaxSteps = 64;

void SetUpRoot() { static_cast<void>(fuzz::FuzzFolder("annotation-list")); }

// After a refresh a list with rows has one selected; a choice of none
// may stand until the next.
void CheckSelection(const AnnotationList& list, bool refreshed) {
  const int selected = list.GetSelectedIndex();
  Check(selected == AnnotationList::kNoSelection ||
        (selected >= 0 && static_cast<size_t>(selected) < list.GetShownRows().size()));
  // Holds both ways: after a refresh, no rows means no selection, and any row means one is
  // selected.
  Check(!refreshed || list.GetShownRows().empty() == (selected == AnnotationList::kNoSelection));
  Check(list.GetShownRows().size() <= list.GetRowCount());
}

void RunScript(AnnotationList& list, const uint8_t* data, size_t size) {
  const auto kinds = AnnotationKinds::Table();
  for (size_t at = kScriptStart; at < size && at < kScriptStart + kMaxSteps; ++at) {
    const uint8_t byte = data[at];
    bool refreshed = true;
    // The remainder picks the operation and the rest of the byte its argument: byte 13 gives 13 %
    // 6 = 1, a selection of row 13 / 6 - 1 = 1.
    switch (byte % 6) {
      case 0: list.Refresh(kinds[(byte / 6) % kinds.size()].kindBit); break;
      case 1:
        // Ranges from -1 (byte 1) to 41 (byte 253), so it can ask for a row past the end of the
        // list.
        list.Select(byte / 6 - 1);
        refreshed = false;
        break;
      // With bit 3 set the name is 0 to 15 line feeds: byte 8 gives an empty name, byte 26 a
      // single one.
      case 2:
        (void)list.RenameSelected(byte & 8 ? std::u16string(byte / 16, u'\n') : u"renamed");
        refreshed = false;
        break;
      case 3: refreshed = list.DeleteSelected() == AnnotationList::DeleteResult::kDeleted; break;
      case 4: list.SetAscending((byte & 8) != 0); break;
      default: list.Load(); break;
    }
    CheckSelection(list, refreshed);
    (void)list.GetStatusText();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetUpRoot();
  std::filesystem::path folder = platform::GetDeviceRoot();
  std::filesystem::remove(folder / "in.vrp.damaged");
  {
    // The inner scope closes the stream, so the bytes are on disk before the file is opened.
    std::ofstream out(folder / "in.vrp", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  {
    RefPtr<AnnotationFile> file;
    file.Adopt(new AnnotationFile);
    Check(file->OpenOrCreate(TextString(u"\\in.pdb"), {}, false, true, true) == 0);
    // Declared after the file and before the list, so the list goes first and the file last.
    SideFileAnnotationSource source(file.Get());
    // Position 1000 gives page 2 and succeeds; 1023 also sets page 2 but returns false, being
    // divisible by 3.
    source.SetPageOfPosition([](uint32_t position, uint32_t& page) {
      page = position / 512 + 1;
      return position % 3 != 0;
    });
    AnnotationList list;
    list.SetSource(&source);
    list.Load();
    CheckSelection(list, true);
    for (const AnnotationKindRow& kind : AnnotationKinds::Table()) {
      list.Refresh(kind.kindBit);
      CheckSelection(list, true);
    }
    list.SetAscending(false);
    list.Refresh(AnnotationKinds::kAll);
    RunScript(list, data, size);
    // Must come before the changes are discarded, as the second opening reads what this wrote.
    Check(file->Flush());
    file->GetDatabase()->DiscardChanges();
  }
  RefPtr<AnnotationFile> again;
  again.Adopt(new AnnotationFile);
  Check(again->Open(TextString(u"\\in.pdb"), true) == 0);
  // No page lookup is set this time, so the list also loads without one.
  SideFileAnnotationSource source(again.Get());
  AnnotationList list;
  list.SetSource(&source);
  list.Load();
  CheckSelection(list, true);
  return 0;
}
