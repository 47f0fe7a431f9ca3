// TextString: loading the contents of a file.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/files/DiskFile.h"
#include "core/files/OpenFlags.h"
#include "core/text/TextString.h"
#include "platform/fs/FileApi.h"

namespace nubrio {

namespace {

// Loads a file into a text, either by path or from the current position of an open DiskFile. Both
// loaders look for a byte order mark to choose the width and code page, then let ReadBody fill a
// fresh buffer with what follows the mark. The labels are set after ReadBody, because it only
// brings in bytes and selects them.
constexpr uint32_t kSpare = 2;

// Hands a caller's transform to a DiskFile, which owns what it is given.
class BorrowedTransform : public FileTransform {
 public:
  // Keeps a reference only, so the caller's transform must outlive the DiskFile that holds this
  // wrapper.
  explicit BorrowedTransform(FileTransform& inner) : m_inner(inner) {}
  void Encode(const uint8_t* source, uint8_t* destination, size_t n) override {
    m_inner.Encode(source, destination, n);
  }
  void Decode(const uint8_t* source, uint8_t* destination, size_t n) override {
    m_inner.Decode(source, destination, n);
  }

 private:
  FileTransform& m_inner;
};

// The bytes from the file position to the end.
bool RemainingBytes(DiskFile& file, uint64_t& remaining) {
  platform::DWORD high = 0;
  platform::DWORD low = platform::GetFileSize(file.GetHandle(), &high);
  uint64_t size = (static_cast<uint64_t>(high) << 32) | low;
  // Moving by 0 from the current position changes nothing and returns where the file stands.
  uint32_t position = file.Seek(0, platform::FILE_CURRENT);
  if (position == DiskFile::kSeekFailed) {
    return false;
  }
  // A position past the end counts as the end, so the difference cannot wrap below 0.
  remaining = size - std::min<uint64_t>(position, size);
  return true;
}

// One read may return fewer bytes than asked, so it repeats until n is reached or a read gives
// nothing. A result below n means the end or a failure.
uint32_t ReadFully(DiskFile& file, uint8_t* buffer, uint32_t n) {
  uint32_t total = 0;
  while (total < n) {
    uint32_t got = file.Read(buffer + total, n - total);
    if (got == 0) {
      break;
    }
    total += got;
  }
  return total;
}

void SwapUnits(uint8_t* bytes, uint32_t n) {
  for (uint32_t i = 0; i + 1 < n; i += 2) {
    std::swap(bytes[i], bytes[i + 1]);
  }
}

}  // namespace

// Reads n bytes from the file's position into a fresh buffer that becomes
// the text; errors 3 and 7 as the loaders report them.
bool TextString::ReadBody(DiskFile& file, uint64_t n, bool swapUnits) {
  // Checked before the cast to 32 bits, which would otherwise turn a huge length into a small one.
  if (n > kMaxLoadedBytes) {
    SetError(TextError::kNoMemory);
    return false;
  }
  const auto length = static_cast<uint32_t>(n);
  auto* block = static_cast<uint8_t*>(std::malloc(length + kSpare));
  if (block == nullptr) {
    SetError(TextError::kNoMemory);
    return false;
  }
  uint32_t got = ReadFully(file, block, length);
  // Only whole units are swapped: of 5 bytes read, the first 4.
  if (swapUnits) {
    SwapUnits(block, got & ~1u);
  }
  AdoptBuffer(block, length + kSpare, got);
  m_viewStart = 0;
  m_viewEnd = got;
  m_cursor = kBeforeStart;
  m_charLength = 1;
  // A short read keeps the bytes that arrived and still returns true; only the error tells the
  // caller that the text is incomplete.
  if (got < length) {
    SetError(TextError::kFileError);
  }
  return true;
}

void TextString::LoadFromFile(const TextString& path, FileTransform* transform) {
  TextString widePath;
  // The path is converted in a copy, as the caller's text is const and may be in any encoding.
  widePath.CopyRaw(path);
  widePath.SelectAll();
  DiskFile file;
  if (!widePath.ConvertToUtf16() || widePath.GetWide() == nullptr ||
      !file.Open(widePath.GetWide(), OpenFlag::kRead | OpenFlag::kOpenExisting | OpenFlag::kShareRead,
                 OpenFlag::kAttributeDefault)) {
    SetError(TextError::kFileError);
    return;
  }
  uint64_t length = 0;
  if (!RemainingBytes(file, length)) {
    SetError(TextError::kFileError);
    return;
  }
  WidthClass width = WidthClass::kSingleByte;
  int32_t codePage = kCodePage7Bit;
  bool swapUnits = false;
  bool byteOrderMark = false;
  uint8_t mark[3] = {};
  if (length >= 2 && ReadFully(file, mark, 2) == 2) {
    // The mark is compared byte by byte. FE FF means high byte first, so the units are swapped
    // after loading. The position is already past the mark, so length shrinks to match.
    if ((mark[0] == 0xFE && mark[1] == 0xFF) || (mark[0] == 0xFF && mark[1] == 0xFE)) {
      byteOrderMark = true;
      width = WidthClass::kUtf16;
      codePage = kCodePageUtf16;
      swapUnits = mark[0] == 0xFE;
      length -= 2;
    } else if (mark[0] == 0xEF && mark[1] == 0xBB && length >= 3 && ReadFully(file, mark + 2, 1) == 1 &&
               mark[2] == 0xBF) {
      byteOrderMark = true;
      width = WidthClass::kMultiByte;
      codePage = kCodePageUtf8;
      length -= 3;
    }
  }
  // The probe consumed the first bytes, so without a mark the file is rewound and they are loaded
  // as text.
  if (!byteOrderMark && file.Seek(0, platform::FILE_BEGIN) != 0) {
    SetError(TextError::kFileError);
    return;
  }
  // Half a unit cannot be kept: 7 bytes after the mark load as 6, and the error is set once the
  // load is done.
  bool oddUtf16 = width == WidthClass::kUtf16 && length % 2 != 0;
  if (oddUtf16) {
    --length;
  }
  // Attached after the probe, so the mark is looked for in the bytes as stored and a file that has
  // one is loaded without the transform.
  if (!byteOrderMark && transform != nullptr) {
    file.SetTransform(std::make_unique<BorrowedTransform>(*transform));
  }
  ClearStatus();
  if (!ReadBody(file, length, swapUnits)) {
    return;
  }
  SetWidthAndCodePage(width, codePage);
  if (oddUtf16) {
    SetError(TextError::kFileError);
  }
}

// Starts at the file's current position and recognises only the UTF-16 marks; otherwise the text
// is single-byte with its code page unset.
void TextString::LoadFromDiskFile(DiskFile& file) {
  uint64_t length = 0;
  if (!file.IsOpen() || !RemainingBytes(file, length)) {
    SetError(TextError::kFileError);
    return;
  }
  const uint32_t start = file.Seek(0, platform::FILE_CURRENT);
  WidthClass width = WidthClass::kSingleByte;
  int32_t codePage = kCodePageUnset;
  bool swapUnits = false;
  uint8_t mark[2] = {};
  if (length >= 2 && ReadFully(file, mark, 2) == 2) {
    char16_t unit = 0;
    std::memcpy(&unit, mark, sizeof unit);
    if (unit == 0xFEFF || unit == 0xFFFE) {
      width = WidthClass::kUtf16;
      codePage = kCodePageUtf16;
      // A mark read backwards belongs to a file of the other byte order.
      swapUnits = unit == 0xFFFE;
      length -= 2;
    } else if (file.Seek(static_cast<int32_t>(start), platform::FILE_BEGIN) != start) {
      SetError(TextError::kFileError);
      return;
    }
  }
  if (ReadBody(file, length, swapUnits)) {
    SetWidthAndCodePage(width, codePage);
  }
}

}  // namespace nubrio
