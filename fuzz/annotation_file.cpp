// Any bytes as a book's side file: it opens (set aside and started afresh
// when damaged), its header fields, both bookmark groups and every slot
// read; a bookmark is added, one deleted, the annotations reset; it flushes
// and opens again with its bookmarks still sorted and read whole. A
// read-only opening that takes the file reads the bookmarks the opening
// for writing reads.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "book/sidefile/AnnotationFile.h"
#include "book/sidefile/AnnotationListing.h"
#include "book/sidefile/CategorySet.h"
#include "core/containers/RefCounted.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzFiles.h"
#include "platform/fs/DevicePath.h"

namespace {

using namespace nubrio;
using nubrio::fuzz::Check;

constexpr uint32_t kMaxWalk = 4096;

void SetUpRoot() { static_cast<void>(fuzz::FuzzFolder("annotations")); }

RefPtr<AnnotationFile> OpenSideFile() {
  RefPtr<AnnotationFile> file;
  file.Adopt(new AnnotationFile);
  Check(file->OpenOrCreate(TextString(u"\\in.pdb"), {}, false, true, true) == 0);
  return file;
}

// The bookmarks of a group in walk order, checking that they stay sorted.
std::vector<uint32_t> WalkGroup(AnnotationFile& file, uint32_t group) {
  std::vector<uint32_t> ids;
  BookmarkKey key;
  uint32_t previous = 0;
  for (uint32_t id = group == 1 ? file.FindBookmark(0, 0xFFFFFFFF, key) : file.FindFirstInSecondGroup(key);
       id != AnnotationFile::kNotFound && ids.size() < kMaxWalk; id = file.FindNextBookmark(key)) {
    // Records too short for a head are not bookmarks the file can repair.
    BookmarkFields fields;
    if (file.GetBookmarkFields(id, fields) == StoreStatus::kDone) {
      uint32_t sortKey = group == 1 ? fields.start : fields.secondPosition;
      Check(sortKey >= previous);
      previous = sortKey;
    }
    std::u16string text;
    (void)file.GetBookmarkDataAt28(id, text);
    (void)file.GetBookmarkTarget(id, text);
    ByteStream block;
    (void)file.GetBookmarkBlock(id, BookmarkSlot::kBlock32, block);
    ids.push_back(id);
  }
  return ids;
}

void ReadHeader(AnnotationFile& file) {
  for (AnnotationWord word : {AnnotationWord::kReserved0, AnnotationWord::kIdentityStamp, AnnotationWord::kRating,
                              AnnotationWord::kOpenCount, AnnotationWord::kSecondPositionCurrent}) {
    (void)file.GetWord(word);
  }
  (void)file.GetReadingTime();
  uint32_t a = 0;
  uint32_t b = 0;
  ByteStream block;
  (void)file.GetReadingPosition(ReadingPosition::kSecond, a, b, block);
  (void)file.GetViewState(block);
  std::u16string text;
  (void)file.GetMetadataText(MetadataText::kTitle, text);
  CategorySet categories;
  (void)file.LoadCategories(categories);
  Check(file.SaveCategories(categories) == StoreStatus::kDone);
}

std::string Listed(AnnotationFile& file) {
  std::ostringstream out;
  ListAnnotations(file, out);
  return out.str();
}

// The listing of a read-only opening, as the tool lists; none when it does
// not take the file.
std::optional<std::string> ListedReadOnly() {
  RefPtr<AnnotationFile> file;
  file.Adopt(new AnnotationFile);
  if (file->Open(TextString(u"\\in.pdb"), true) != 0) {
    return std::nullopt;
  }
  return Listed(*file);
}

uint32_t WordAt(const uint8_t* data, size_t size, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) {
    value = value << 8 | (at + i < size ? data[at + i] : 0);
  }
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetUpRoot();
  std::filesystem::path folder = platform::GetDeviceRoot();
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with("in.vrp.damaged")) {
      std::filesystem::remove(entry.path());
    }
  }
  Check(fuzz::WriteWholeFile(folder / "in.vrp", data, size));
  const std::optional<std::string> readOnly = ListedReadOnly();
  {
    RefPtr<AnnotationFile> file = OpenSideFile();
    Check(!readOnly || *readOnly == Listed(*file));
    ReadHeader(*file);
    std::vector<uint32_t> first = WalkGroup(*file, 1);
    (void)WalkGroup(*file, 2);
    uint32_t added = file->AddBookmark(WordAt(data, size, 0), WordAt(data, size, 4), 0, 0, 0, WordAt(data, size, 8));
    Check(added != AnnotationFile::kNotFound);
    Check(file->SetBookmarkText(added, BookmarkSlot::kNote, u"fuzz") == StoreStatus::kDone);
    if (!first.empty()) {
      (void)file->DeleteAnnotation(first.front());
    }
    (void)WalkGroup(*file, 1);
    if (size % 2 == 1) {
      (void)file->AttachIdentity(WordAt(data, size, 12));
    }
    Check(file->Flush());
    file->GetDatabase()->DiscardChanges();
  }
  RefPtr<AnnotationFile> again;
  again.Adopt(new AnnotationFile);
  Check(again->Open(TextString(u"\\in.pdb"), true) == 0);
  Check(again->WasReadWhole());
  (void)WalkGroup(*again, 1);
  (void)WalkGroup(*again, 2);
  return 0;
}
