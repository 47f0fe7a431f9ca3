// Loading the reader settings from the configuration file and saving them
// back. A field that cannot be read keeps the value it had.
#include <bit>
#include <cstring>

#include "library/ReaderSettings.h"

namespace nubrio {

namespace {

constexpr StoreStatus kDone = StoreStatus::kDone;
// A margin with this value in the file counts as not stored, and LoadPageFields then leaves the
// theme's margin in place.
constexpr uint32_t kUnsetMargin = 0xFFFFFFFF;

// The value passed in is the fallback: it comes back unchanged unless the read replaces it, so
// callers pass the field's present value to keep it.
uint8_t ReadByte(GlobalConfigFile& config, ConfigByte field, uint8_t value) {
  (void)config.GetByte(field, value);
  return value;
}

// Works as ReadByte does. Some callers pass a constant in place of the present value, and a failed
// read then resets the field to that constant.
uint32_t ReadWord(GlobalConfigFile& config, ConfigWord field, uint32_t value) {
  (void)config.GetWord(field, value);
  return value;
}

// A stored step of 0 stands for the theme's default.
int8_t StepFromFile(uint32_t stored, uint8_t defaultStep) {
  // Only the low byte counts, and it is read as signed: a stored 254 becomes step -2.
  // SaveFontsAndPage writes steps the same way round.
  return static_cast<int8_t>(static_cast<uint8_t>(stored != 0 ? stored : defaultStep));
}

// A key is stored as the bit number of its single-bit action mask.
uint32_t MaskFromKeyByte(uint8_t stored) {
  if (stored == GlobalConfigFile::kNoKey) {
    return ReaderSettings::kNoAction;
  }
  // A stored 3 gives the mask 8. Shifting a 32-bit value by 32 or more is undefined, so larger
  // numbers give an empty mask.
  return stored < 32 ? uint32_t{1} << stored : 0;
}

uint8_t KeyByteFromMask(uint32_t mask) {
  // Mask 0x10 is stored as 4. A mask with no bit or several bits has no bit number, so it is
  // stored as kNoKey; kNoAction, with its 16 bits set, takes this way too.
  return std::has_single_bit(mask) ? static_cast<uint8_t>(std::countr_zero(mask)) : GlobalConfigFile::kNoKey;
}

// The text's characters as UTF-16 units; none when it cannot convert.
std::u16string UnitsOf(const TextString& text) {
  // The conversion works in place, so it is done on a copy and the caller's text stays as it is.
  TextString wide(text);
  if (!wide.ConvertToUtf16()) {
    return {};
  }
  std::span<const uint8_t> bytes = wide.GetViewBytes();
  // Two bytes make one unit; an odd byte at the end would be dropped.
  std::u16string units(bytes.size() / 2, u'\0');
  if (!units.empty()) {
    std::memcpy(units.data(), bytes.data(), units.size() * 2);
  }
  return units;
}

}  // namespace

// Without a host each metric is 0. The values taken here are also the fallbacks for the loading
// steps, so this runs before anything is read from the file.
void ReaderSettings::TakeThemeValues() {
  m_minimumStep = static_cast<int8_t>(Metric(ThemeMetric::kMinimumFontStep));
  m_maximumStep = static_cast<int8_t>(Metric(ThemeMetric::kMaximumFontStep));
  m_defaultStep = static_cast<uint8_t>(Metric(ThemeMetric::kDefaultFontStep));
  m_tickStep = static_cast<int8_t>(Metric(ThemeMetric::kFontTickStep));
  m_defaultHorizontalMargin = static_cast<uint32_t>(Metric(ThemeMetric::kDefaultHorizontalMargin));
  m_defaultVerticalMargin = static_cast<uint32_t>(Metric(ThemeMetric::kDefaultVerticalMargin));
  m_horizontalMargin = m_defaultHorizontalMargin;
  m_verticalMargin = m_defaultVerticalMargin;
  m_fromDefaults = 1;
  m_currentStep = static_cast<int8_t>(m_defaultStep);
}

// The order matters: the theme gives the default step and margins that LoadFonts and
// LoadPageFields fall back on. The later steps use m_config unchecked and rely on the null test
// here. When the colours cannot be read, the theme values have already been taken.
bool ReaderSettings::LoadFromConfig(bool defaultsOnly) {
  TakeThemeValues();
  if (defaultsOnly) {
    return true;
  }
  if (m_config == nullptr) {
    return false;
  }
  // Cleared before LoadFonts, which may set it again.
  m_fromDefaults = 0;
  if (m_config->GetColors(m_colors) != kDone) {
    return false;
  }
  LoadFonts();
  m_codePage = ReadWord(*m_config, ConfigWord::kCodePage, 0xFFFFFFFF);
  LoadPageFields();
  // Comes after LoadFonts because it copies the first mode's size into the current step. Each load
  // from the file starts in mode 0; the mode that SaveFontsAndPage writes is not read back here.
  SetFontMode(0);
  LoadFlags();
  m_options.lineSpacing = ReadWord(*m_config, ConfigWord::kLineSpacing, m_options.lineSpacing);
  LoadKeys();
  LoadTail();
  return true;
}

void ReaderSettings::LoadFonts() {
  TextString themeFamily;
  if (m_host != nullptr) {
    m_host->GetDefaultFontFamily(themeFamily);
  }
  const struct {
    ConfigText text;
    ConfigWord size;
    bool secondMode;
  } modes[] = {{ConfigText::kSecondFontFamily, ConfigWord::kSecondFontSize, true},
               {ConfigText::kFirstFontFamily, ConfigWord::kFirstFontSize, false}};
  // Each mode starts from the theme's family and replaces it when the file has one. Either way
  // SetFontFamily stores the result and passes a valid name on to the host.
  for (const auto& mode : modes) {
    std::u16string stored;
    TextString family(themeFamily);
    if (m_config->GetText(mode.text, stored) == kDone) {
      // The length is in bytes, two for each UTF-16 unit.
      family.AssignRaw(stored.data(), stored.size() * sizeof(char16_t), WidthClass::kUtf16, kCodePageUtf16);
    } else if (!mode.secondMode) {
      // Only a missing first-mode family marks the settings as defaults; the remaining fields are
      // still loaded.
      m_fromDefaults = 1;
    }
    // A size that cannot be read comes back as 0, which StepFromFile turns into the theme's
    // default step.
    int8_t size = StepFromFile(ReadWord(*m_config, mode.size, 0), m_defaultStep);
    (mode.secondMode ? m_secondModeSize : m_firstModeSize) = size;
    SetFontFamily(family, mode.secondMode);
  }
}

void ReaderSettings::LoadPageFields() {
  // The record is filled with the present values first, so that fields the read leaves alone are
  // copied back unchanged below.
  ConfigPageFields fields;
  fields.justified = m_justification == kJustified ? 1 : 0;
  fields.horizontalMargin = m_horizontalMargin;
  fields.verticalMargin = m_verticalMargin;
  fields.layoutWord = m_options.layoutWord;
  fields.orientation = m_options.orientation;
  fields.carried84 = m_carried84;
  fields.carried88 = m_carried88;
  (void)m_config->GetPageFields(fields);
  // The file knows only justified or not, so any justification other than kJustified is saved as 0
  // and loaded as kRagged.
  m_justification = fields.justified != 0 ? kJustified : kRagged;
  // Every start of the program is without full screen.
  m_options.fullScreen = 0;
  if (fields.horizontalMargin != kUnsetMargin) {
    m_horizontalMargin = fields.horizontalMargin;
  }
  if (fields.verticalMargin != kUnsetMargin) {
    m_verticalMargin = fields.verticalMargin;
  }
  // Keeps the layout word from being 0; SaveFontsAndPage applies the same rule when writing.
  m_options.layoutWord = fields.layoutWord != 0 ? fields.layoutWord : 1;
  m_options.orientation = fields.orientation;
  m_carried84 = fields.carried84;
  m_carried88 = fields.carried88;
}

void ReaderSettings::LoadFlags() {
  m_clearType = ReadByte(*m_config, ConfigByte::kClearType, m_clearType);
  // GetStartFlags works on bool variables while the options are bytes, so the values pass through
  // locals that hold the present settings as fallback.
  bool openLibrary = m_options.openLibraryAtStart != 0;
  bool touchTurnsPage = m_options.touchTurnsPage != 0;
  (void)m_config->GetStartFlags(openLibrary, touchTurnsPage);
  m_options.openLibraryAtStart = openLibrary ? 1 : 0;
  m_options.touchTurnsPage = touchTurnsPage ? 1 : 0;
  m_options.captionBar = ReadByte(*m_config, ConfigByte::kCaptionBar, m_options.captionBar);
  m_options.singleTapOpens = m_config->GetFlag(ConfigWord::kSingleTapOpens, m_options.singleTapOpens != 0) ? 1 : 0;
  m_options.checkBooksOnEject =
      m_config->GetFlag(ConfigWord::kCheckBooksOnEject, m_options.checkBooksOnEject != 0) ? 1 : 0;
  m_options.jogWheelLinks = ReadByte(*m_config, ConfigByte::kJogWheelLinks, m_options.jogWheelLinks);
  m_options.actionButtonFullScreen =
      m_config->GetFlag(ConfigWord::kActionButtonFullScreen, m_options.actionButtonFullScreen != 0) ? 1 : 0;
  m_options.underlineLinks = ReadByte(*m_config, ConfigByte::kUnderlineLinks, m_options.underlineLinks);
  m_options.progressBar = ReadByte(*m_config, ConfigByte::kProgressBar, m_options.progressBar);
}

void ReaderSettings::LoadKeys() {
  for (uint32_t key = 0; key < kKeyCount; ++key) {
    uint8_t stored = 0;
    // A key that cannot be read keeps its mask; the other keys are still loaded.
    if (m_config->GetHardwareKey(key, stored) == kDone) {
      m_keys[key] = MaskFromKeyByte(stored);
    }
  }
}

void ReaderSettings::LoadTail() {
  std::u16string url;
  if (m_config->GetCurrentBookUrl(url) == kDone) {
    m_currentBookUrl = StringSlice(url);
  }
  m_reserved92 = ReadWord(*m_config, ConfigWord::kReserved92, m_reserved92);
  m_reserved292 = ReadWord(*m_config, ConfigWord::kReserved292, m_reserved292);
  // Falls back to a fixed icon set, the same one ReaderOptions starts with, and not to the present
  // value.
  m_options.toolbarIcons = ReadWord(*m_config, ConfigWord::kToolbarIcons, 0x0020084F);
  (void)m_config->GetText(ConfigText::kCarriedText, m_carriedText);
  m_carried104 = ReadWord(*m_config, ConfigWord::kCarried104, m_carried104);
  m_options.libraryFileTypes = ReadWord(*m_config, ConfigWord::kLibraryFileTypes, m_options.libraryFileTypes);
  m_options.defaultSelectionAction = ReadWord(*m_config, ConfigWord::kDefaultSelectionAction, 0);
  // The packed form made by SetLibraryView is stored as it is; GetLibraryView unpacks it and reads
  // the filter separately.
  m_libraryView = ReadWord(*m_config, ConfigWord::kLibraryView, m_libraryView);
}

bool ReaderSettings::SaveToConfig() {
  // Checked before the first write, so a file that is read-only or has no database is left
  // untouched.
  if (m_config == nullptr || m_config->IsReadOnly() || m_config->GetDatabase() == nullptr) {
    return false;
  }
  // Stops at the first failure. Fields set before it are not undone, but Flush is then not called.
  if (m_config->SetColors(m_colors) != kDone || !SaveFontsAndPage() || !SaveFlagsAndTexts() ||
      !SaveKeysAndTail()) {
    return false;
  }
  return m_config->Flush();
}

bool ReaderSettings::SaveFontsAndPage() {
  // Going through uint8_t keeps a negative step within one byte: -2 is written as 254 and not as
  // 0xFFFFFFFE.
  auto fileStep = [](int8_t step) { return uint32_t{static_cast<uint8_t>(step)}; };
  // A family name that cannot be converted to UTF-16 is saved as an empty text and does not make
  // the save fail.
  std::u16string second = UnitsOf(m_secondFamily);
  std::u16string first = UnitsOf(m_firstFamily);
  ConfigPageFields fields;
  fields.justified = m_justification == kJustified ? 1 : 0;
  fields.fullScreen = m_options.fullScreen;
  fields.horizontalMargin = m_horizontalMargin;
  fields.verticalMargin = m_verticalMargin;
  fields.layoutWord = m_options.layoutWord != 0 ? m_options.layoutWord : 1;
  fields.orientation = m_options.orientation;
  fields.carried84 = m_carried84;
  fields.carried88 = m_carried88;
  // The chain writes in this order and ends at the first field that fails, leaving the later ones
  // unwritten.
  return m_config->SetText(ConfigText::kSecondFontFamily, second) == kDone &&
         m_config->SetWord(ConfigWord::kSecondFontSize, fileStep(m_secondModeSize)) == kDone &&
         m_config->SetText(ConfigText::kFirstFontFamily, first) == kDone &&
         m_config->SetWord(ConfigWord::kFirstFontSize, fileStep(m_firstModeSize)) == kDone &&
         m_config->SetByte(ConfigByte::kFontMode, m_fontMode) == kDone &&
         m_config->SetByte(ConfigByte::kClearType, m_clearType) == kDone &&
         m_config->SetWord(ConfigWord::kCodePage, m_codePage) == kDone && m_config->SetPageFields(fields) == kDone;
}

bool ReaderSettings::SaveFlagsAndTexts() {
  // The book URL is written as it was set, not in the form GetNormalizedBookUrl builds.
  return m_config->SetStartFlags(m_options.openLibraryAtStart != 0, m_options.touchTurnsPage != 0) == kDone &&
         m_config->SetByte(ConfigByte::kCaptionBar, m_options.captionBar) == kDone &&
         m_config->SetFlag(ConfigWord::kSingleTapOpens, m_options.singleTapOpens != 0) == kDone &&
         m_config->SetFlag(ConfigWord::kCheckBooksOnEject, m_options.checkBooksOnEject != 0) == kDone &&
         m_config->SetCurrentBookUrl(m_currentBookUrl.View()) == kDone &&
         m_config->SetWord(ConfigWord::kReserved92, m_reserved92) == kDone &&
         m_config->SetWord(ConfigWord::kReserved292, m_reserved292) == kDone &&
         m_config->SetWord(ConfigWord::kToolbarIcons, m_options.toolbarIcons) == kDone &&
         m_config->SetText(ConfigText::kCarriedText, m_carriedText) == kDone &&
         m_config->SetWord(ConfigWord::kCarried104, m_carried104) == kDone &&
         m_config->SetWord(ConfigWord::kLibraryFileTypes, m_options.libraryFileTypes) == kDone;
}

bool ReaderSettings::SaveKeysAndTail() {
  if (m_config->SetByte(ConfigByte::kJogWheelLinks, m_options.jogWheelLinks) != kDone ||
      m_config->SetFlag(ConfigWord::kActionButtonFullScreen, m_options.actionButtonFullScreen != 0) != kDone) {
    return false;
  }
  // Every key is written, also one without an action, so that an assignment taken away does not
  // linger in the file.
  for (uint32_t key = 0; key < kKeyCount; ++key) {
    if (m_config->SetHardwareKey(key, KeyByteFromMask(m_keys[key])) != kDone) {
      return false;
    }
  }
  // Only the view word is written here; its filter text went into the file when SetLibraryView was
  // called.
  return m_config->SetByte(ConfigByte::kUnderlineLinks, m_options.underlineLinks) == kDone &&
         m_config->SetByte(ConfigByte::kProgressBar, m_options.progressBar) == kDone &&
         m_config->SetWord(ConfigWord::kLineSpacing, m_options.lineSpacing) == kDone &&
         m_config->SetWord(ConfigWord::kDefaultSelectionAction, m_options.defaultSelectionAction) == kDone &&
         m_config->SetWord(ConfigWord::kLibraryView, m_libraryView) == kDone;
}

}  // namespace nubrio
