/*
 * Collects the figures of the memory dialog from the library model and words them for display.
 * Gather walks the storage places and then the library items, and the line methods format the
 * totals it leaves in the structure. Nothing is cached, so a later change in the library shows
 * after another Gather.
 */
#include "library/dialogs/MemoryInfo.h"

#include "core/text/TextString.h"
#include "library/LibraryItem.h"
#include "library/LibraryModel.h"
#include "library/LibraryText.h"
#include "library/dialogs/DialogTexts.h"
#include "platform/fs/DiskSpace.h"

namespace nubrio {

namespace {

constexpr std::uint32_t kLastBookType = 767;
constexpr std::uint32_t kFreeSpaceLabel = 5424;
constexpr std::uint32_t kBookSpaceLabel = 5425;
constexpr std::uint32_t kOneBook = 5840;
constexpr std::uint32_t kBooks = 5841;

}  // namespace

std::u16string ByteSizeText(std::uint64_t bytes) {
  TextString text;
  text.FormatByteSize(bytes);
  // A failed conversion gives an empty text, so a caller shows no size instead of failing.
  if (!text.ConvertToUtf16() || text.GetWide() == nullptr) {
    return {};
  }
  return std::u16string(text.GetWide(), text.GetViewCharCount());
}

MemoryInfo MemoryInfo::Gather(const LibraryModel& model) {
  MemoryInfo info;
  for (const StoragePlace& place : model.GetPlaces()) {
    MemoryPlaceRow row;
    row.name = place.displayName;
    row.storageCard = place.kind != StorageKind::kMainMemory;
    platform::ULARGE_INTEGER free;
    platform::ULARGE_INTEGER total;
    // A place whose query fails keeps its zeros: it still gets a row but adds nothing to the
    // total.
    if (platform::GetDiskFreeSpaceExW(place.path.c_str(), &free, &total, nullptr)) {
      row.freeBytes = free.QuadPart;
      row.totalBytes = total.QuadPart;
    }
    info.freeBytes += row.freeBytes;
    info.places.push_back(std::move(row));
  }
  for (std::size_t i = 0; i < model.GetItemCount(); ++i) {
    const LibraryItem& item = model.GetItem(i);
    // Items with higher type codes count neither towards the books' number nor their space.
    if (item.typeCode <= kLastBookType) {
      info.bookBytes += item.fileSize;
      ++info.bookCount;
    }
  }
  return info;
}

std::u16string MemoryInfo::CountText(std::uint64_t count) {
  return u"(" + DecimalText(static_cast<std::int64_t>(count)) + u" " +
         LoadLibraryString(count >= 2 ? kBooks : kOneBook) + u")";
}

std::u16string MemoryInfo::FreeSpaceLine() const {
  return LoadLibraryString(kFreeSpaceLabel) + u" : " + ByteSizeText(freeBytes);
}

std::u16string MemoryInfo::BookSpaceLine() const {
  return LoadLibraryString(kBookSpaceLabel) + u" : " + ByteSizeText(bookBytes) + u" " + CountText(bookCount);
}

}  // namespace nubrio
