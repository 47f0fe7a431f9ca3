/*
 * Opens, creates and upgrades the configuration database and gives typed access to its header
 * fields and the texts they name. Open must succeed with a database before a setter can work;
 * setters go through CanWrite, directly or by SetHeaderU32, SetHeaderU8 or SetRawText. Enum values
 * are byte offsets into record 0, so a field access becomes a read or write at that offset under
 * the header's tag. Texts live in records of their own, reached through a header field, and come
 * in two forms: ConfigText fields go through GetText and SetText, the dictionary path and book URL
 * through the raw pair.
 */
#include "book/sidefile/GlobalConfigFile.h"

#include <algorithm>
#include <vector>

#include "book/sidefile/SideFileOpener.h"
#include "core/files/ApplicationPaths.h"
#include "core/files/FileQueries.h"
#include "core/files/OpenFlags.h"
#include "core/stream/ByteOrder.h"
#include "core/text/StringSlice.h"

namespace nubrio {

namespace {

constexpr StoreStatus kDone = StoreStatus::kDone;
constexpr StoreStatus kFailed = StoreStatus::kFailed;
constexpr SideFileKind kConfigKind{DatabaseType{kTagGpar}, kTagGpar};

constexpr uint32_t kDictionaryOffset = 64;
constexpr uint32_t kBookUrlOffset = 252;
constexpr uint32_t kOldBookUrlOffset = 40;
constexpr uint32_t kFirstKeysOffset = 259;
constexpr uint32_t kLaterKeysOffset = 284;
constexpr uint32_t kReservedSlotsOffset = 108;

// These are the words SetWord reduces to 0 or 1; a new flag word must be added here too, or its
// raw value is stored.
bool IsFlagWord(ConfigWord field) {
  switch (field) {
    case ConfigWord::kSingleTapOpens:
    case ConfigWord::kActionButtonFullScreen:
    case ConfigWord::kReaderViewMarker:
    case ConfigWord::kTrustLibraryCache:
    case ConfigWord::kCheckBooksOnEject:
      return true;
    default:
      return false;
  }
}

// The key bytes lie in two runs, split by other fields: key 3 is at 259 + 3 = 262, key 4 at 284
// and key 11 at 291.
uint32_t KeyOffset(uint32_t key) { return key < 4 ? kFirstKeysOffset + key : kLaterKeysOffset + key - 4; }

}  // namespace

int GlobalConfigFile::OpenInApplicationFolder(const ApplicationPaths& paths, bool readOnly) {
  TextString path;
  paths.GetConfigFilePath(path);
  if (!path.IsOk() || path.IsEmpty()) {
    return 1;
  }
  return Open(path, readOnly);
}

int GlobalConfigFile::Open(const TextString& path, bool readOnly) {
  Close();
  m_setAsidePath.Clear();
  // Both paths are cleared before path is examined, so path must not refer to m_path itself. The
  // Open without arguments passes a copy for this reason.
  m_path.Clear();
  m_categoryIndex = 0;
  if (!path.IsOk()) {
    return 1;
  }
  SideFileOpening opening = OpenSideFileForWriting(path, kConfigKind, 0);
  // Taken before the check for a database, so a caller can learn of a file set aside even when
  // opening failed.
  m_setAsidePath = opening.setAsidePath;
  if (opening.database == nullptr) {
    return readOnly ? 0 : 1;
  }
  // No records means the database was just made, or holds nothing yet; both need a header before
  // any field can be read.
  bool headerNeeded = opening.database->GetRecordCount() == 0;
  // The store must hold the database before WriteFreshHeader runs, since records are written
  // through the store.
  SetDatabase(std::move(opening.database), true);
  if (headerNeeded && WriteFreshHeader() != kDone) {
    GetDatabase()->DiscardChanges();
    Close();
    return readOnly ? 0 : 1;
  }
  // A fresh header already has its full 312 bytes, so Upgrade returns false for it and
  // headerNeeded alone records the change.
  bool changed = Upgrade() || headerNeeded;
  m_path = path;
  // A new database puts nothing on disk before its first write-back: a
  // new file is written at once, whole.
  if (headerNeeded && !readOnly) {
    (void)Flush();
  }
  if (readOnly) {
    // The read-only file is the one on disk: a new or upgraded one is
    // written first.
    if (!changed || FlushNow()) {
      GetDatabase()->DiscardChanges();
    }
    // The writable database is let go before the same path is opened for reading. If that second
    // opening yields null, the object has no database and the result is still 0.
    Close();
    std::u16string wide = WidePath(path);
    SetDatabase(PalmDatabase::Open(wide.c_str(), OpenFlag::kRead | OpenFlag::kOpenExisting,
                                   DatabaseCreator{kTagXelo}, kConfigKind.type, nullptr),
                false);
  }
  return 0;
}

StoreStatus GlobalConfigFile::WriteFreshHeader() {
  // The payload holds each field's creation value from the layout table, at the size given. It is
  // written at position 0 under kRecordZero, the id that the header accessors pass.
  std::vector<uint8_t> header = BuildCreationPayload(ConfigHeaderLayout(), kConfigHeaderSize);
  uint32_t id = kRecordZero;
  return WriteRecord(&id, header.data(), kConfigHeaderSize, kTagGpar, 0);
}

// Only the header grows: the category and text records have lengths of
// their own.
bool GlobalConfigFile::Upgrade() {
  if (!CanWrite()) {
    return false;
  }
  // A record still held from an earlier read is released before the header is resized.
  ReleaseRecord();
  // Only fields ending beyond the old length get creation values. With an old payload of 264
  // bytes, the caption bar byte at 263 keeps its setting, while the library file types at 264
  // start as 15.
  return GrowToLayout(*GetDatabase(), 0, kTagGpar, ConfigHeaderLayout(), kConfigHeaderSize);
}

StoreStatus GlobalConfigFile::SetHeaderU32(uint32_t offset, uint32_t value) {
  return CanWrite() ? SetU32(kRecordZero, offset, value, kTagGpar) : kFailed;
}

StoreStatus GlobalConfigFile::SetHeaderU8(uint32_t offset, uint8_t value) {
  return CanWrite() ? SetU8(kRecordZero, offset, value, kTagGpar) : kFailed;
}

StoreStatus GlobalConfigFile::GetWord(ConfigWord field, uint32_t& value) {
  return GetU32(kRecordZero, static_cast<uint32_t>(field), &value, kTagGpar);
}

StoreStatus GlobalConfigFile::SetWord(ConfigWord field, uint32_t value) {
  // Any non-zero flag is stored as 1, so 5 becomes 1; other words are stored unchanged.
  if (IsFlagWord(field)) {
    value = value != 0 ? 1 : 0;
  }
  return SetHeaderU32(static_cast<uint32_t>(field), value);
}

bool GlobalConfigFile::GetFlag(ConfigWord field, bool fallback) {
  // The fallback is put in value first and survives when GetWord cannot read the field.
  uint32_t value = fallback ? 1 : 0;
  (void)GetWord(field, value);
  return value != 0;
}

StoreStatus GlobalConfigFile::SetFlag(ConfigWord field, bool on) { return SetWord(field, on ? 1 : 0); }

StoreStatus GlobalConfigFile::GetByte(ConfigByte field, uint8_t& value) {
  // The base class is named because this class's own GetByte overloads hide the one that takes an
  // offset.
  return TaggedRecordStore::GetByte(kRecordZero, static_cast<uint32_t>(field), &value, kTagGpar);
}

StoreStatus GlobalConfigFile::SetByte(ConfigByte field, uint8_t value) {
  return SetHeaderU8(static_cast<uint32_t>(field), value);
}

StoreStatus GlobalConfigFile::GetColorAt(uint32_t offset, uint32_t& color) {
  // Bytes are gathered apart so that color changes only when all three were read. Stored bytes 00
  // 55 AA give 0xAA5500, the default hyperlink colour.
  uint8_t rgb[3];
  for (uint32_t i = 0; i < 3; ++i) {
    if (TaggedRecordStore::GetByte(kRecordZero, offset + i, &rgb[i], kTagGpar) != kDone) {
      return kFailed;
    }
  }
  color = rgb[0] | (uint32_t{rgb[1]} << 8) | (uint32_t{rgb[2]} << 16);
  return kDone;
}

StoreStatus GlobalConfigFile::SetColorAt(uint32_t offset, uint32_t color) {
  for (uint32_t i = 0; i < 4; ++i) {
    // The fourth stored byte is always written as 0, and the top byte of color is dropped:
    // 0x12AA5500 is stored as 00 55 AA 00.
    auto byte = static_cast<uint8_t>(i < 3 ? color >> (8 * i) : 0);
    if (SetHeaderU8(offset + i, byte) != kDone) {
      return kFailed;
    }
  }
  return kDone;
}

StoreStatus GlobalConfigFile::GetColors(ConfigColors& colors) {
  // Fields and offsets are paired by index, so both arrays must keep one order, here and in
  // SetColors. A failure part way leaves the earlier colours already replaced.
  uint32_t* fields[] = {&colors.background, &colors.text, &colors.hyperlink, &colors.highlight, &colors.modify};
  const uint32_t offsets[] = {16, 20, 24, 72, 76};
  for (size_t i = 0; i < 5; ++i) {
    if (GetColorAt(offsets[i], *fields[i]) != kDone) {
      return kFailed;
    }
  }
  return kDone;
}

StoreStatus GlobalConfigFile::SetColors(const ConfigColors& colors) {
  const uint32_t values[] = {colors.background, colors.text, colors.hyperlink, colors.highlight, colors.modify};
  const uint32_t offsets[] = {16, 20, 24, 72, 76};
  for (size_t i = 0; i < 5; ++i) {
    if (SetColorAt(offsets[i], values[i]) != kDone) {
      return kFailed;
    }
  }
  return kDone;
}

StoreStatus GlobalConfigFile::GetPageFields(ConfigPageFields& fields) {
  bool read = GetByte(ConfigByte::kJustified, fields.justified) == kDone &&
              GetByte(ConfigByte::kFullScreen, fields.fullScreen) == kDone &&
              GetWord(ConfigWord::kHorizontalMargin, fields.horizontalMargin) == kDone &&
              GetWord(ConfigWord::kVerticalMargin, fields.verticalMargin) == kDone &&
              GetWord(ConfigWord::kLayoutWord, fields.layoutWord) == kDone &&
              GetWord(ConfigWord::kOrientation, fields.orientation) == kDone &&
              GetWord(ConfigWord::kCarried84, fields.carried84) == kDone &&
              GetWord(ConfigWord::kCarried88, fields.carried88) == kDone;
  return read ? kDone : kFailed;
}

StoreStatus GlobalConfigFile::SetPageFields(const ConfigPageFields& fields) {
  // The chain stops at the first failed write and nothing is rolled back, so fields before it keep
  // their new values in memory.
  bool written = SetByte(ConfigByte::kJustified, fields.justified) == kDone &&
                 SetByte(ConfigByte::kFullScreen, fields.fullScreen) == kDone &&
                 SetWord(ConfigWord::kHorizontalMargin, fields.horizontalMargin) == kDone &&
                 SetWord(ConfigWord::kVerticalMargin, fields.verticalMargin) == kDone &&
                 SetWord(ConfigWord::kLayoutWord, fields.layoutWord) == kDone &&
                 SetWord(ConfigWord::kOrientation, fields.orientation) == kDone &&
                 SetWord(ConfigWord::kCarried84, fields.carried84) == kDone &&
                 SetWord(ConfigWord::kCarried88, fields.carried88) == kDone;
  return written ? kDone : kFailed;
}

StoreStatus GlobalConfigFile::GetStartFlags(bool& openLibrary, bool& touchTurnsPage) {
  // Both bytes are read into locals first, so the caller's flags change together or not at all.
  uint8_t library = 0;
  uint8_t touch = 0;
  if (GetByte(ConfigByte::kOpenLibraryAtStart, library) != kDone ||
      GetByte(ConfigByte::kTouchTurnsPage, touch) != kDone) {
    return kFailed;
  }
  openLibrary = library > 0;
  touchTurnsPage = touch > 0;
  return kDone;
}

StoreStatus GlobalConfigFile::SetStartFlags(bool openLibrary, bool touchTurnsPage) {
  if (SetByte(ConfigByte::kOpenLibraryAtStart, openLibrary ? 1 : 0) != kDone) {
    return kFailed;
  }
  return SetByte(ConfigByte::kTouchTurnsPage, touchTurnsPage ? 1 : 0);
}

StoreStatus GlobalConfigFile::GetHardwareKey(uint32_t key, uint8_t& bit) {
  return key < kHardwareKeyCount ? TaggedRecordStore::GetByte(kRecordZero, KeyOffset(key), &bit, kTagGpar)
                                 : kFailed;
}

StoreStatus GlobalConfigFile::SetHardwareKey(uint32_t key, uint8_t bit) {
  // The bound protects the neighbouring fields: key 12 would map to offset 292, which is a
  // reserved word.
  return key < kHardwareKeyCount ? SetHeaderU8(KeyOffset(key), bit) : kFailed;
}

StoreStatus GlobalConfigFile::GetReservedSlots(std::span<uint8_t, kReservedSlotsSize> slots) {
  uint32_t length = 0;
  const uint8_t* header = LockRecord(kRecordZero, &length, kTagGpar);
  // The record must reach offset 108 + 144 = 252; a shorter one fails and slots is left untouched.
  if (header == nullptr || length < kReservedSlotsOffset + kReservedSlotsSize) {
    return kFailed;
  }
  std::copy_n(header + kReservedSlotsOffset, kReservedSlotsSize, slots.begin());
  return kDone;
}

StoreStatus GlobalConfigFile::SetReservedSlots(std::span<const uint8_t, kReservedSlotsSize> slots) {
  for (uint32_t i = 0; i < kReservedSlotsSize; ++i) {
    if (SetHeaderU8(kReservedSlotsOffset + i, slots[i]) != kDone) {
      return kFailed;
    }
  }
  return kDone;
}

StoreStatus GlobalConfigFile::GetText(ConfigText field, std::u16string& text) {
  uint32_t count = 0;
  const char16_t* units = LoadLinkedTextC(kRecordZero, &count, static_cast<uint32_t>(field), kTagGpar, kTagData);
  // A failed load empties text, unlike the single-field getters, which leave the value alone.
  text.assign(units != nullptr ? units : u"", units != nullptr ? count : 0);
  return units != nullptr ? kDone : kFailed;
}

StoreStatus GlobalConfigFile::SetText(ConfigText field, std::u16string_view text) {
  if (!CanWrite() || text.size() > 0x7FFFFFF0) {
    return kFailed;
  }
  return StoreLinkedTextC(kRecordZero, static_cast<uint32_t>(field), text.data(),
                          static_cast<uint32_t>(text.size()), kTagGpar, kTagData);
}

StoreStatus GlobalConfigFile::GetRawText(uint32_t offset, std::u16string& text) {
  uint32_t length = 0;
  const uint8_t* bytes = LoadLinkedTextB(kRecordZero, &length, offset, kTagGpar, kTagData);
  text.clear();
  if (bytes == nullptr) {
    return kFailed;
  }
  // length counts bytes, and an odd last byte is dropped: 7 bytes give 3 units. Each unit is put
  // together from two bytes, low byte first, so the host's byte order and the data's alignment do
  // not matter.
  text.resize(length / 2);
  for (uint32_t i = 0; i < length / 2; ++i) {
    text[i] = static_cast<char16_t>(ReadLittleEndian16(bytes + 2 * i));
  }
  return kDone;
}

StoreStatus GlobalConfigFile::SetRawText(uint32_t offset, std::u16string_view text) {
  // The limit lets the doubled size fit the 32-bit length passed below: 0x7FFFFFF0 units make
  // 0xFFFFFFE0 bytes.
  if (!CanWrite() || text.size() > 0x7FFFFFF0) {
    return kFailed;
  }
  std::vector<uint8_t> bytes(text.size() * 2);
  for (size_t i = 0; i < text.size(); ++i) {
    WriteLittleEndian16(bytes.data() + 2 * i, text[i]);
  }
  return StoreLinkedTextA(kRecordZero, offset, bytes.data(), static_cast<uint32_t>(bytes.size()), kTagGpar,
                          kTagData);
}

bool GlobalConfigFile::GetDictionaryPath(TextString& path) {
  std::u16string units;
  // The string argument selects the overload that reads the raw text. An empty path counts as
  // none, and the caller's path is then left as it was.
  if (GetDictionaryPath(units) != kDone || units.empty()) {
    return false;
  }
  path.AssignRaw(units.data(), units.size() * sizeof(char16_t), WidthClass::kUtf16, kCodePageUtf16);
  return true;
}

StoreStatus GlobalConfigFile::GetDictionaryPath(std::u16string& path) { return GetRawText(kDictionaryOffset, path); }

StoreStatus GlobalConfigFile::SetDictionaryPath(std::u16string_view path) {
  return SetRawText(kDictionaryOffset, path);
}

StoreStatus GlobalConfigFile::GetCurrentBookUrl(std::u16string& url) {
  uint32_t named = kNoRecord;
  // The newer field wins whenever it names a record: if that text then cannot be read, the call
  // fails and does not fall back to the older field.
  if (GetU32(kRecordZero, kBookUrlOffset, &named, kTagGpar) == kDone && named != kNoRecord) {
    return GetRawText(kBookUrlOffset, url);
  }
  uint32_t count = 0;
  const char16_t* older = LoadLinkedTextC(kRecordZero, &count, kOldBookUrlOffset, kTagGpar, kTagData);
  url.clear();
  if (older == nullptr) {
    return kFailed;
  }
  StringSlice encoded(std::u16string_view(older, count));
  // The older text is unescaped, so it is percent-encoded here to give callers the same form as
  // the newer field. The file itself is not changed by this.
  if (!encoded.EscapeUri(true, true)) {
    return kFailed;
  }
  url.assign(encoded.View());
  return kDone;
}

StoreStatus GlobalConfigFile::SetCurrentBookUrl(std::u16string_view url) { return SetRawText(kBookUrlOffset, url); }

}  // namespace nubrio
