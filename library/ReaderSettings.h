#pragma once

// ReaderSettings: the in-memory copy of the user's preferences that each
// document window keeps: colours, fonts and their sizes, margins, line
// spacing, justification, the hardware-key assignments and the display and
// library options. It loads them from the global configuration file and
// saves them back; text panes and the page layout read them from here.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "book/sidefile/GlobalConfigFile.h"
#include "core/stream/ByteStream.h"
#include "core/text/StringSlice.h"
#include "core/text/TextString.h"
#include "library/ReaderSettingsHost.h"

namespace nubrio {

// The plain preferences, each with the file offset it is kept at.
struct ReaderOptions {
  uint32_t lineSpacing = 0;             // 276, extra quarter lines
  uint8_t jogWheelLinks = 0;            // 256
  uint8_t actionButtonFullScreen = 0;   // 272
  uint8_t underlineLinks = 0;           // 257
  uint8_t progressBar = 0;              // 258
  uint8_t fullScreen = 0;               // 30, never carried over to the next start
  uint8_t openLibraryAtStart = 0;       // 31
  uint8_t touchTurnsPage = 0;           // 68
  uint8_t singleTapOpens = 0;           // 268
  uint8_t checkBooksOnEject = 0;        // 308
  uint8_t captionBar = 1;               // 263, shown as a new file has it
  uint32_t layoutWord = 1;              // 60, never 0
  uint32_t orientation = 0;             // 80
  uint32_t toolbarIcons = 0x0020084F;   // 96
  uint32_t libraryFileTypes = 15;       // 264
  uint32_t defaultSelectionAction = 0;  // 280
  // Kept in memory only.
  uint8_t keepAnnotationFiles = 1;      // 0: documents open without one
  uint8_t allowPreviews = 0;            // the word search shows previews
  uint8_t fullScreenPictures = 1;       // pictures may open on a page of their own
};

// What the word search last looked up, kept while the program runs.
struct LastLookup {
  std::u16string text;
  uint32_t inputMode = 0;
  uint32_t language = 0;
};

// Library view word: kind in the high half, sort column + 1 in the low,
// negated for the other direction.
struct LibraryView {
  uint32_t kind = 0;
  uint32_t column = 0;
  bool ascending = true;
  std::u16string filter;  // kinds 5 and 6 only
};

class ReaderSettings {
 public:
  static constexpr uint32_t kNoAction = 65535;
  static constexpr uint32_t kKeyCount = 12;
  static constexpr uint32_t kRagged = 1;
  static constexpr uint32_t kJustified = 4;

  ReaderSettings();
  ReaderSettings(const ReaderSettings&) = delete;
  ReaderSettings& operator=(const ReaderSettings&) = delete;

  void SetDefaults();
  void SetConfigFile(GlobalConfigFile* file) { m_config = file; }
  void SetHost(ReaderSettingsHost* host) { m_host = host; }

  // Theme values first; then, unless defaultsOnly, the file's. True when
  // the settings are usable: false without a file or when its colours
  // cannot be read.
  bool LoadFromConfig(bool defaultsOnly);
  // Writes every stored field and flushes; false at the first failure.
  bool SaveToConfig();

  // A step past either end of the theme's range stays at that end (a
  // reader pressing "larger" once too often keeps the largest text);
  // true when the size changed.
  bool SetFontSize(int8_t step);
  // 0 or 1; the quality and the current size follow the mode.
  void SetFontMode(uint8_t mode);
  void SetFontFamily(const TextString& name, bool secondMode);
  // True when the slot holds a non-empty valid name.
  bool GetFontFamily(bool secondMode, TextString& name) const;
  void SetMargins(uint32_t horizontal, uint32_t vertical);
  void SetClearType(bool on);
  void ApplyToReader();

  // The action mask of hardware key 0 to 11; kNoAction for other keys.
  [[nodiscard]] uint32_t GetKeyCommand(uint32_t key) const;
  void SetKeyCommand(uint32_t key, uint32_t mask);

  [[nodiscard]] uint32_t GetColor43() const { return m_colors.text; }
  [[nodiscard]] uint32_t GetHyperlinkColor() const { return m_colors.hyperlink; }
  [[nodiscard]] uint32_t GetColor45() const { return m_colors.background; }
  [[nodiscard]] uint32_t GetModifyColor() const { return m_colors.modify; }
  [[nodiscard]] uint32_t GetHighlightColor() const { return m_colors.highlight; }
  void SetColors(const ConfigColors& colors) { m_colors = colors; }
  [[nodiscard]] uint8_t GetFontQuality() const { return m_fontQuality; }
  [[nodiscard]] uint8_t GetFontMode() const { return m_fontMode; }
  [[nodiscard]] bool GetClearType() const { return m_clearType != 0; }
  [[nodiscard]] int32_t GetCurrentFontStep() const { return m_currentStep; }
  [[nodiscard]] int8_t GetMinimumFontStep() const { return m_minimumStep; }
  [[nodiscard]] int8_t GetMaximumFontStep() const { return m_maximumStep; }
  [[nodiscard]] int8_t GetFontTickStep() const { return m_tickStep; }
  [[nodiscard]] uint32_t GetHorizontalMargin() const { return m_horizontalMargin; }
  [[nodiscard]] uint32_t GetVerticalMargin() const { return m_verticalMargin; }
  // The theme's horizontal margin, which the margin choices scale.
  [[nodiscard]] uint32_t GetDefaultHorizontalMargin() const { return m_defaultHorizontalMargin; }
  [[nodiscard]] uint32_t GetJustification() const { return m_justification; }
  void SetJustification(uint32_t justification) { m_justification = justification; }
  [[nodiscard]] bool HoldsOnlyDefaults() const { return m_fromDefaults != 0; }
  [[nodiscard]] ReaderOptions& Options() { return m_options; }
  [[nodiscard]] const ReaderOptions& Options() const { return m_options; }

  // The book last opened: as stored, or parsed and built again.
  void SetCurrentBookUrl(const StringSlice& url) { m_currentBookUrl = url; }
  [[nodiscard]] const StringSlice& GetCurrentBookUrl() const { return m_currentBookUrl; }
  [[nodiscard]] bool GetNormalizedBookUrl(StringSlice& url) const;

  // Stores the view and writes the filter into the file at once.
  bool SetLibraryView(const LibraryView& view);
  void GetLibraryView(LibraryView& view) const;

  // The dictionary chosen for every look-up (its path), in place of those
  // of the word's language: written into the file at once and read from
  // it each time, so that a choice made elsewhere counts at the next
  // look-up; held in memory only without a file. Empty: the automatic
  // choice.
  bool SetDictionaryChoice(std::u16string_view path);
  [[nodiscard]] std::u16string GetDictionaryChoice() const;

  void SetLastLookup(const LastLookup& lookup) { m_lastLookup = lookup; }
  [[nodiscard]] const LastLookup& GetLastLookup() const { return m_lastLookup; }

  // Saved view states: a copy of source becomes target's block; a pending
  // pane record joins the stream as its "LTTS" section (aligned to 4, a
  // big-endian length, the bytes, aligned again). The stream's size.
  [[nodiscard]] static bool ReplaceStateBlock(ByteStream& target, const ByteStream& source);
  static uint32_t WriteStateText(std::span<const uint8_t> paneRecord, ByteStream& stream);

 private:
  void TakeThemeValues();
  void LoadFonts();
  void LoadPageFields();
  void LoadFlags();
  void LoadKeys();
  void LoadTail();
  [[nodiscard]] bool SaveFontsAndPage();
  [[nodiscard]] bool SaveFlagsAndTexts();
  [[nodiscard]] bool SaveKeysAndTail();
  [[nodiscard]] int32_t Metric(ThemeMetric metric) const;

  GlobalConfigFile* m_config = nullptr;
  ReaderSettingsHost* m_host = nullptr;
  int32_t m_currentStep = 0;
  uint32_t m_justification = kJustified;
  StringSlice m_currentBookUrl;
  std::array<uint32_t, kKeyCount> m_keys{};
  uint8_t m_fontQuality = 1;
  ConfigColors m_colors;
  uint32_t m_horizontalMargin = 0;
  uint32_t m_verticalMargin = 0;
  uint32_t m_defaultHorizontalMargin = 0;
  uint32_t m_defaultVerticalMargin = 0;
  int8_t m_minimumStep = 0;
  int8_t m_maximumStep = 0;
  int8_t m_tickStep = 0;
  uint8_t m_defaultStep = 0;
  TextString m_secondFamily;
  TextString m_firstFamily;
  int8_t m_secondModeSize = 0;
  int8_t m_firstModeSize = 0;
  uint8_t m_fontMode = 0;
  uint8_t m_clearType = 0;
  uint32_t m_codePage = 65002;
  uint32_t m_carried84 = 0;
  uint32_t m_carried88 = 0;
  uint32_t m_reserved92 = 0;
  uint32_t m_carried104 = 0;
  uint32_t m_reserved292 = 0;
  uint32_t m_libraryView = 0;
  std::u16string m_carriedText;
  std::u16string m_dictionaryChoice;
  uint8_t m_fromDefaults = 0;
  ReaderOptions m_options;
  LastLookup m_lastLookup;
};

}  // namespace nubrio
