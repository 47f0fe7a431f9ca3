#pragma once

// GlobalConfigFile: the reader's preferences and its global list of library
// categories, in "VRP_global_configuration.vrp" (a Palm database of type
// "GPAR" and creator "XELO"). Record 0 is the 312-byte header of
// SideFileLayout; "DATA" records hold the texts its fields name; each
// "CATE" record holds one category name, in the order they were made.
// Changes are made in memory and written by Flush, whole, beside the old
// file and renamed over it.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "book/sidefile/SideFileLayout.h"
#include "core/palm/TaggedRecordStore.h"
#include "core/text/TextString.h"

namespace nubrio {

class ApplicationPaths;

// The 32-bit fields by offset. The words at 268, 272, 300, 304 and 308 are
// flags: any value but 0 reads as set.
enum class ConfigWord : uint32_t {
  kFirstFontSize = 0,
  kSecondFontSize = 4,
  kHorizontalMargin = 8,
  kCodePage = 12,
  kReserved44 = 44,
  kReserved48 = 48,
  kVerticalMargin = 56,
  kLayoutWord = 60,
  kOrientation = 80,
  kCarried84 = 84,
  kCarried88 = 88,
  kReserved92 = 92,
  kToolbarIcons = 96,
  kCarried104 = 104,
  kLibraryFileTypes = 264,
  kSingleTapOpens = 268,
  kActionButtonFullScreen = 272,
  kLineSpacing = 276,
  kDefaultSelectionAction = 280,
  kReserved292 = 292,
  kLibraryView = 296,
  kReaderViewMarker = 300,
  kTrustLibraryCache = 304,
  kCheckBooksOnEject = 308,
};

enum class ConfigByte : uint32_t {
  kFontMode = 28,
  kJustified = 29,
  kFullScreen = 30,
  kOpenLibraryAtStart = 31,
  kTouchTurnsPage = 68,
  kClearType = 69,
  kReservedFlag = 70,
  kReserved71 = 71,
  kJogWheelLinks = 256,
  kUnderlineLinks = 257,
  kProgressBar = 258,
  kCaptionBar = 263,
};

// Fields that name a text of big-endian UTF-16 units.
enum class ConfigText : uint32_t {
  kFirstFontFamily = 32,
  kSecondFontFamily = 36,
  kLibraryFilter = 52,
  kCarriedText = 100,
};

// Colours in memory form: red | green << 8 | blue << 16.
struct ConfigColors {
  uint32_t background = 0xFFFFFF;
  uint32_t text = 0;
  uint32_t hyperlink = 0xAA5500;
  uint32_t highlight = 0x00FFFF;
  uint32_t modify = 0x0000FF;
};

// The fields that are read and written together for the page layout.
struct ConfigPageFields {
  uint8_t justified = 1;
  uint8_t fullScreen = 0;
  uint32_t horizontalMargin = 0xFFFFFFFF;
  uint32_t verticalMargin = 0xFFFFFFFF;
  uint32_t layoutWord = 1;
  uint32_t orientation = 0;
  uint32_t carried84 = 0;
  uint32_t carried88 = 0;
};

class GlobalConfigFile : public TaggedRecordStore {
 public:
  static constexpr uint32_t kHardwareKeyCount = 12;
  static constexpr uint32_t kNoKey = 255;
  static constexpr uint32_t kReservedSlotsSize = 144;

  GlobalConfigFile() = default;
  ~GlobalConfigFile() override = default;

  // The file in the application's folder; 1 when no path can be built.
  [[nodiscard]] int OpenInApplicationFolder(const ApplicationPaths& paths, bool readOnly);
  // Opens the file, making it when missing (a damaged one is set aside
  // first, see GetSetAsidePath), and upgrades an older header. 0 on
  // success. Read-only, the file is read as it is, and a file that is
  // missing or damaged leaves the object without one (GetDatabase is null,
  // every getter gives its default); that open succeeds too.
  [[nodiscard]] int Open(const TextString& path, bool readOnly);
  // Grows an older, shorter header field by field and gives records that
  // share an id ids of their own; true when anything changed.
  bool Upgrade();
  [[nodiscard]] const TextString& GetSetAsidePath() const { return m_setAsidePath; }
  [[nodiscard]] const TextString& GetPath() const { return m_path; }

  // The store's slots.
  [[nodiscard]] bool OpenFromPath(const TextString& path) override { return Open(path, false) == 0; }
  [[nodiscard]] bool Open() override { return Open(TextString(m_path), IsReadOnly()) == 0; }
  [[nodiscard]] bool UpgradeRecords() override { return Upgrade(); }

  // Single fields: a get leaves value as it was when the field cannot be
  // read; a set writes 0 or 1 for a flag.
  [[nodiscard]] StoreStatus GetWord(ConfigWord field, uint32_t& value);
  [[nodiscard]] StoreStatus SetWord(ConfigWord field, uint32_t value);
  [[nodiscard]] bool GetFlag(ConfigWord field, bool fallback);
  [[nodiscard]] StoreStatus SetFlag(ConfigWord field, bool on);
  [[nodiscard]] StoreStatus GetByte(ConfigByte field, uint8_t& value);
  [[nodiscard]] StoreStatus SetByte(ConfigByte field, uint8_t value);

  // Grouped fields, each stopping at the first failure.
  [[nodiscard]] StoreStatus GetColors(ConfigColors& colors);
  [[nodiscard]] StoreStatus SetColors(const ConfigColors& colors);
  [[nodiscard]] StoreStatus GetPageFields(ConfigPageFields& fields);
  [[nodiscard]] StoreStatus SetPageFields(const ConfigPageFields& fields);
  // Open the library at start-up (31), touch turns the page (68).
  [[nodiscard]] StoreStatus GetStartFlags(bool& openLibrary, bool& touchTurnsPage);
  [[nodiscard]] StoreStatus SetStartFlags(bool openLibrary, bool touchTurnsPage);
  // The action bit number of hardware key 0 to 11 (kNoKey: none).
  [[nodiscard]] StoreStatus GetHardwareKey(uint32_t key, uint8_t& bit);
  [[nodiscard]] StoreStatus SetHardwareKey(uint32_t key, uint8_t bit);
  [[nodiscard]] StoreStatus GetReservedSlots(std::span<uint8_t, kReservedSlotsSize> slots);
  [[nodiscard]] StoreStatus SetReservedSlots(std::span<const uint8_t, kReservedSlotsSize> slots);

  // Texts; an empty text stores no record.
  [[nodiscard]] StoreStatus GetText(ConfigText field, std::u16string& text);
  [[nodiscard]] StoreStatus SetText(ConfigText field, std::u16string_view text);
  // The dictionary book's path, its units in memory order; false when the
  // configuration names none (automatic choice).
  [[nodiscard]] bool GetDictionaryPath(TextString& path);
  [[nodiscard]] StoreStatus GetDictionaryPath(std::u16string& path);
  [[nodiscard]] StoreStatus SetDictionaryPath(std::u16string_view path);
  // The book last opened, its units in memory order; when the file has
  // only the older plain form, that one percent-encoded.
  [[nodiscard]] StoreStatus GetCurrentBookUrl(std::u16string& url);
  [[nodiscard]] StoreStatus SetCurrentBookUrl(std::u16string_view url);

  // Categories (GlobalConfigCategories.cpp): ids of "CATE" records, kNoRecord
  // when there is none.
  [[nodiscard]] uint32_t AddCategory(std::u16string_view name);
  [[nodiscard]] uint32_t FindCategory(std::u16string_view name);
  [[nodiscard]] uint32_t FirstCategory();
  [[nodiscard]] uint32_t NextCategory();
  [[nodiscard]] uint32_t CountCategories();
  [[nodiscard]] StoreStatus ReadCategory(uint32_t id, std::u16string& name);
  [[nodiscard]] StoreStatus RenameCategory(uint32_t id, std::u16string_view name);
  [[nodiscard]] StoreStatus DeleteCategory(uint32_t id);

 private:
  void OpenAsItIs(const TextString& path);
  [[nodiscard]] bool CanWrite() const { return GetDatabase() != nullptr && !IsReadOnly(); }
  [[nodiscard]] StoreStatus SetHeaderU32(uint32_t offset, uint32_t value);
  [[nodiscard]] StoreStatus SetHeaderU8(uint32_t offset, uint8_t value);
  [[nodiscard]] StoreStatus GetColorAt(uint32_t offset, uint32_t& color);
  [[nodiscard]] StoreStatus SetColorAt(uint32_t offset, uint32_t color);
  [[nodiscard]] StoreStatus GetRawText(uint32_t offset, std::u16string& text);
  [[nodiscard]] StoreStatus SetRawText(uint32_t offset, std::u16string_view text);
  [[nodiscard]] StoreStatus WriteFreshHeader();
  [[nodiscard]] uint32_t CategoryFrom(uint32_t index);

  TextString m_path;
  TextString m_setAsidePath;
  uint32_t m_categoryIndex = 0;
};

}  // namespace nubrio
