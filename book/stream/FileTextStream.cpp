#include "book/stream/FileTextStream.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "core/encoding/CodePage.h"
#include "core/encoding/DoubleByteText.h"
#include "core/encoding/Encoding.h"
#include "core/encoding/Utf8Sniffer.h"
#include "core/text/TextString.h"

namespace nubrio {

namespace {

// The bytes a UTF-8 character may continue past the end of its window.
constexpr uint32_t kUtf8Tail = 3;
constexpr uint32_t kDoubleByteTail = 1;

bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// How much of a text without a mark is read to tell UTF-8 from an 8-bit
// code page: past the first character of more than a byte, a stretch long
// enough that a text in another code page would have shown a byte UTF-8
// does not allow; in all, at most the first MB, so that a long ASCII text
// costs a bounded read before its first page.
constexpr uint32_t kSniffBlock = 16384;
constexpr uint64_t kSniffPastFirstCharacter = 65536;
constexpr uint64_t kSniffLimit = uint64_t{1} << 20;

}  // namespace

FileTextStream::~FileTextStream() { Close(); }

bool FileTextStream::Open(std::unique_ptr<DiskFile> file, const char16_t* titlePath, int32_t defaultCodePage,
                          int32_t requestedCodePage, uint32_t startOffset, uint32_t length) {
  if (!file || !OpenFile(*file, titlePath, defaultCodePage, requestedCodePage, startOffset, length)) {
    return false;
  }
  m_ownedFile = std::move(file);
  return true;
}

bool FileTextStream::Open(DiskFile& file, const char16_t* titlePath, int32_t defaultCodePage,
                          int32_t requestedCodePage, uint32_t startOffset, uint32_t length) {
  return OpenFile(file, titlePath, defaultCodePage, requestedCodePage, startOffset, length);
}

bool FileTextStream::OpenFile(DiskFile& file, const char16_t* titlePath, int32_t defaultCodePage,
                              int32_t requestedCodePage, uint32_t startOffset, uint32_t length) {
  Close();
  uint32_t fileSize = file.GetSize();
  if (!file.IsOpen() || startOffset > fileSize) {
    return false;
  }
  m_file = &file;
  m_textStart = startOffset;
  m_textBytes = std::min(fileSize - startOffset, length);
  DetectByteOrderMark(defaultCodePage);
  m_decodeCodePage = CodePage::Choose(m_fileCodePage, requestedCodePage);
  m_windowCarry.assign(1, 0);
  SetTitleFromPath(titlePath);
  return true;
}

// EF BB BF is UTF-8, FF FE UTF-16 in little-endian order, FE FF in
// big-endian order; the mark is not part of the text. Without a mark, a
// text that reads as UTF-8 and has a character of more than a byte is
// UTF-8 whatever the default: it is what text editors write today, and no
// 8-bit text with accents or symbols passes for it by chance. Other text
// is in the default code page.
void FileTextStream::DetectByteOrderMark(int32_t defaultCodePage) {
  m_fileCodePage = defaultCodePage;
  m_byteSwap = false;
  uint8_t mark[3] = {};
  uint32_t have = std::min<uint32_t>(m_textBytes, sizeof mark);
  if (have < 2 || !ReadAt(0, mark, have)) {
    return;
  }
  uint32_t markLength = 0;
  if (have == 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF) {
    m_fileCodePage = kCodePageUtf8;
    markLength = 3;
  } else if ((mark[0] == 0xFE && mark[1] == 0xFF) || (mark[0] == 0xFF && mark[1] == 0xFE)) {
    m_fileCodePage = kCodePageUtf16;
    m_byteSwap = mark[0] == 0xFE;
    markLength = 2;
  } else {
    const TextBytes bytes = ClassifyBytes();
    if (bytes == TextBytes::kUtf8) {
      m_fileCodePage = kCodePageUtf8;
    } else if (bytes == TextBytes::kNotUtf8 && defaultCodePage == kCodePageUtf8) {
      // Bytes UTF-8 does not allow, where the system's code page is
      // UTF-8: decoded as UTF-8 they would swallow the letters after them.
      m_fileCodePage = kCodePageWindows1252;
    }
  }
  m_textStart += markLength;
  m_textBytes -= markLength;
}

FileTextStream::TextBytes FileTextStream::ClassifyBytes() {
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[kSniffBlock]);
  if (!block) {
    return TextBytes::kAscii;
  }
  Utf8Sniffer sniffer;
  uint64_t firstMultiByteBlock = 0;
  bool multiByte = false;
  const uint64_t end = std::min<uint64_t>(m_textBytes, kSniffLimit);
  for (uint64_t at = 0; at < end; at += kSniffBlock) {
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(kSniffBlock, end - at));
    if (!ReadAt(at, block.get(), n)) {
      return TextBytes::kAscii;
    }
    if (!sniffer.Feed({block.get(), n})) {
      return TextBytes::kNotUtf8;
    }
    if (sniffer.SawMultiByte() && !multiByte) {
      multiByte = true;
      firstMultiByteBlock = at;
    }
    if (multiByte && at + n - firstMultiByteBlock >= kSniffPastFirstCharacter) {
      break;
    }
    if (at + n == m_textBytes) {
      sniffer.End();
    }
  }
  if (sniffer.IsUtf8()) {
    return TextBytes::kUtf8;
  }
  return sniffer.SawInvalid() ? TextBytes::kNotUtf8 : TextBytes::kAscii;
}

void FileTextStream::SetTitleFromPath(const char16_t* titlePath) {
  m_title.Release();
  if (titlePath == nullptr) {
    return;
  }
  TextString path(titlePath);
  path.SelectFileName(false, true);
  std::span<const uint8_t> bytes = path.GetViewBytes();
  std::u16string name(bytes.size() / 2, u'\0');
  if (!name.empty()) {
    std::memcpy(name.data(), bytes.data(), name.size() * 2);
  }
  m_title = StringSlice(name);
}

void FileTextStream::Close() {
  for (Entry& entry : m_chunks) {
    FreeEntry(entry);
  }
  m_chunks.clear();
  m_windowCarry.clear();
  ReleaseWorkBuffer(m_readBuffer);
  m_ownedFile.reset();
  m_file = nullptr;
  m_textBytes = 0;
  m_head.Forget();
}

uint32_t FileTextStream::UnitBytes() const { return m_fileCodePage == kCodePageUtf16 ? 2 : 1; }

// Reads exactly n bytes of the text from textOffset. Seeks go in steps, as
// the file's seek takes a signed 32-bit distance.
bool FileTextStream::ReadAt(uint64_t textOffset, uint8_t* out, uint32_t n) {
  uint64_t position = uint64_t{m_textStart} + textOffset;
  if (m_file == nullptr || position > UINT32_MAX) {
    return false;
  }
  uint32_t first = static_cast<uint32_t>(std::min<uint64_t>(position, INT32_MAX));
  if (m_file->Seek(static_cast<int32_t>(first), 0) != first ||
      (position > first && m_file->Seek(static_cast<int32_t>(position - first), 1) != position)) {
    return false;
  }
  return m_file->Read(out, n) == n;
}

bool FileTextStream::GetChunk(uint32_t offset, ChunkDescriptor& chunk, uint32_t section, bool raw) {
  chunk = {};
  if (raw || section != 0 || m_file == nullptr || offset >= GetTextLength()) {
    return false;
  }
  for (Entry& entry : m_chunks) {
    const ChunkDescriptor& held = entry.chunk;
    if (entry.lockCount > 0 && held.recordStart <= offset && offset - held.recordStart < held.decodedLength) {
      ++entry.lockCount;
      chunk = held;
      return true;
    }
  }
  WindowBytes bytes;
  if (!ReadWindow(offset / kWindowUnits, bytes) || bytes.text.empty()) {
    return false;
  }
  Entry& entry = TakeFreeEntry();
  uint16_t id = m_chunkIds.Next([this](uint16_t candidate) {
    return std::any_of(m_chunks.begin(), m_chunks.end(), [candidate](const Entry& e) {
      return e.lockCount > 0 && e.chunk.chunkId == candidate;
    });
  });
  if (id == 0 || !FillEntry(entry, bytes)) {
    FreeEntry(entry);
    return false;
  }
  entry.chunk.start = offset - offset % kWindowUnits;
  entry.chunk.recordStart = entry.chunk.start;
  entry.chunk.decodedLength = bytes.units;
  entry.chunk.chunkId = id;
  entry.leadSkip = bytes.leadSkip;
  entry.lockCount = 1;
  chunk = entry.chunk;
  return true;
}

// The window's bytes, cut to whole characters: bytes of a character begun
// in the window before are left out, and a character that runs past the
// window's end is completed (UTF-8: up to 3 more bytes; double-byte: 1).
bool FileTextStream::ReadWindow(uint32_t window, WindowBytes& bytes) {
  uint32_t unitBytes = UnitBytes();
  uint64_t start = uint64_t{window} * kWindowUnits * unitBytes;
  uint32_t units = static_cast<uint32_t>(
      std::min<uint64_t>(kWindowUnits, GetTextLength() - uint64_t{window} * kWindowUnits));
  uint32_t length = units * unitBytes;
  bool utf8 = m_fileCodePage == kCodePageUtf8;
  bool doubleByte = IsDoubleByteCodePage(m_fileCodePage);
  uint32_t leadSkip = 0;
  if (doubleByte && !FindDoubleByteLead(window, leadSkip)) {
    return false;
  }
  uint32_t tail = utf8 ? kUtf8Tail : doubleByte ? kDoubleByteTail : 0;
  uint32_t readLength = static_cast<uint32_t>(std::min<uint64_t>(length + tail, m_textBytes - start));
  if (!m_readBuffer.Reserve(readLength) || !ReadAt(start, m_readBuffer.Data(), readLength)) {
    return false;
  }
  std::span<const uint8_t> read(m_readBuffer.Data(), readLength);
  uint32_t end = length;
  if (utf8) {
    while (leadSkip < kUtf8Tail && leadSkip < length && IsContinuation(read[leadSkip])) ++leadSkip;
    while (end < readLength && IsContinuation(read[end])) ++end;
  } else if (doubleByte && leadSkip < length) {
    end += static_cast<uint32_t>(std::min<size_t>(
        DoubleByteOverhang(read.subspan(leadSkip, length - leadSkip), m_fileCodePage), readLength - length));
    if (m_windowCarry.size() == window + size_t{1})
      m_windowCarry.push_back(static_cast<uint8_t>(end - length));
  }
  bytes.leadSkip = std::min(leadSkip, end);
  bytes.text = read.subspan(bytes.leadSkip, end - bytes.leadSkip);
  bytes.units = units;
  return true;
}

// Whether a double-byte window starts inside a character can only be told
// by reading the text from its start: the windows before it are scanned
// once, and what each ends with is kept.
bool FileTextStream::FindDoubleByteLead(uint32_t window, uint32_t& leadSkip) {
  while (m_windowCarry.size() <= window) {
    size_t known = m_windowCarry.size() - 1;
    uint64_t start = uint64_t{known} * kWindowUnits + m_windowCarry[known];
    uint64_t end = (uint64_t{known} + 1) * kWindowUnits;
    uint32_t length = start < end ? static_cast<uint32_t>(end - start) : 0;
    if (!m_readBuffer.Reserve(kWindowUnits) || !ReadAt(start, m_readBuffer.Data(), length)) {
      return false;
    }
    m_windowCarry.push_back(
        static_cast<uint8_t>(DoubleByteOverhang({m_readBuffer.Data(), length}, m_fileCodePage)));
  }
  leadSkip = m_windowCarry[window];
  return true;
}

bool FileTextStream::FillEntry(Entry& entry, const WindowBytes& bytes) {
  std::span<const uint8_t> text = bytes.text;
  bool convert = CodePage::NeedsConversion(m_fileCodePage, m_decodeCodePage, m_byteSwap);
  size_t capacity = convert ? text.size() * 2 + 2 : text.size();
  entry.buffer.reset(new (std::nothrow) uint8_t[capacity]);
  if (!entry.buffer) {
    return false;
  }
  if (!convert) {
    std::memcpy(entry.buffer.get(), text.data(), text.size());
    entry.index.reset();
    entry.chunk.data = entry.buffer.get();
    entry.chunk.length = static_cast<uint32_t>(text.size() / UnitBytes());
    return true;
  }
  if (CodePage::HasMultiByteIndex(m_fileCodePage) && !entry.index) {
    entry.index.reset(new (std::nothrow) MultiByteIndex());
    if (!entry.index) return false;
  }
  size_t units = CodePage::DecodeBytes({entry.buffer.get(), capacity}, text, m_fileCodePage, m_byteSwap,
                                       m_decodeCodePage, entry.index.get(), 0);
  entry.chunk.data = entry.buffer.get();
  entry.chunk.length = static_cast<uint32_t>(units);
  return units > 0;
}

FileTextStream::Entry& FileTextStream::TakeFreeEntry() {
  for (Entry& entry : m_chunks) {
    if (entry.lockCount == 0) return entry;
  }
  return m_chunks.emplace_back();
}

void FileTextStream::FreeEntry(Entry& entry) {
  entry.buffer.reset();
  entry.index.reset();
  entry.chunk = {};
  entry.lockCount = 0;
  entry.leadSkip = 0;
}

void FileTextStream::ReleaseChunk(uint16_t chunkId) {
  for (Entry& entry : m_chunks) {
    if (entry.lockCount == 0 || entry.chunk.chunkId != chunkId) continue;
    if (--entry.lockCount == 0) FreeEntry(entry);
    break;
  }
  if (GetHeldChunkCount() == 0) {
    m_chunks.clear();
  }
}

size_t FileTextStream::GetHeldChunkCount() const {
  return static_cast<size_t>(std::count_if(m_chunks.begin(), m_chunks.end(),
                                           [](const Entry& entry) { return entry.lockCount > 0; }));
}

FileTextStream::Entry* FileTextStream::FindHeld(uint32_t recordStart) {
  for (Entry& entry : m_chunks) {
    if (entry.lockCount > 0 && entry.chunk.recordStart == recordStart) return &entry;
  }
  return nullptr;
}

uint32_t FileTextStream::ChunkToSectionOffset(uint32_t recordStart, uint32_t unitIndex, uint32_t section) {
  if (section != 0) return kNoPosition;
  const Entry* entry = FindHeld(recordStart);
  if (entry == nullptr) {
    return CodePage::HasMultiByteIndex(m_fileCodePage)
               ? kNoPosition
               : std::min(recordStart + uint64_t{unitIndex}, uint64_t{GetTextLength()});
  }
  size_t offset = unitIndex;
  (void)MultiByteIndex::MapPosition(unitIndex, offset, true, entry->index.get());
  return static_cast<uint32_t>(
      std::min<uint64_t>(uint64_t{recordStart} + entry->leadSkip + offset, GetTextLength()));
}

// A window copied as it stands, decoded a byte a unit, or whose index found
// as many units as bytes maps each unit to the byte after the one before.
bool FileTextStream::MapsChunkOneToOne(uint32_t recordStart, uint32_t section) {
  const Entry* entry = section == 0 ? FindHeld(recordStart) : nullptr;
  return entry != nullptr &&
         (entry->index == nullptr || entry->index->GetUnitCount() == entry->index->GetTextBytes());
}

uint32_t FileTextStream::SectionOffsetToChunk(uint32_t recordStart, uint32_t offset, uint32_t section) {
  if (section != 0) return kNoPosition;
  if (offset < recordStart) return 0;
  const Entry* entry = FindHeld(recordStart);
  if (entry == nullptr) {
    return CodePage::HasMultiByteIndex(m_fileCodePage) ? kNoPosition : offset - recordStart;
  }
  uint32_t into = offset - recordStart;
  if (into <= entry->leadSkip) return 0;
  size_t unit = into - entry->leadSkip;
  (void)MultiByteIndex::MapPosition(into - entry->leadSkip, unit, false, entry->index.get());
  return static_cast<uint32_t>(std::min<size_t>(unit, entry->chunk.length));
}

bool FileTextStream::HasMetadataKind(uint32_t kind) { return kind == kMetadataItems || kind == kMetadataTitle; }

const StringSlice& FileTextStream::LoadTitle() {
  m_head.LoadOnce(*this, true, true);
  return m_head.GetTitle().IsEmpty() ? m_title : m_head.GetTitle();
}

uint32_t FileTextStream::GetMetadataCount(uint32_t kind) {
  if (kind == kMetadataTitle) return LoadTitle().IsEmpty() ? 0 : 1;
  if (kind != kMetadataItems) return 0;
  m_head.LoadOnce(*this, true, true);
  return static_cast<uint32_t>(m_head.GetItems().size());
}

bool FileTextStream::GetMetadataItem(uint32_t index, uint32_t kind, EntryInfo& item) {
  if (kind == kMetadataItems) {
    m_head.LoadOnce(*this, true, true);
    return m_head.GetItem(index, item);
  }
  return GetTitleItem(index, kind, LoadTitle(), item);
}

uint16_t FileTextStream::GetLanguage() {
  m_head.LoadOnce(*this, true, true);
  return m_head.GetLanguage();
}

}  // namespace nubrio
