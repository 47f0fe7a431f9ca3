/*
 * Keeps the preferences in memory, hands font families and ClearType on to the host and packs the
 * library view into one word. The library filter and the dictionary path go to the configuration
 * file at once; the other setters leave the file alone until a save. The file and the host are
 * borrowed pointers that may be null, so they are checked before use. SetFontSize writes a new
 * step to the active mode's size as well, and SetFontMode takes the current step back from there.
 */
#include "library/ReaderSettings.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "core/stream/ByteOrder.h"
#include "core/system/ParsedUrl.h"

namespace nubrio {

namespace {

constexpr uint32_t kFilteredViewKinds[] = {5, 6};
constexpr uint8_t kFirstModeQuality = 3;
constexpr uint8_t kSecondModeQuality = 4;

}  // namespace

ReaderSettings::ReaderSettings() {
  SetDefaults();
  m_config = nullptr;
  m_host = nullptr;
}

// Margins, font sizes, the font mode, ClearType, the library view and the dictionary choice are
// not touched here and keep their values.
void ReaderSettings::SetDefaults() {
  m_justification = kJustified;
  m_currentBookUrl.Release();
  m_options = ReaderOptions{};
  // Without a configuration file the options are those a new file is made
  // with: links underlined and reachable by keys, the progress bar shown.
  m_options.jogWheelLinks = 1;
  m_options.underlineLinks = 1;
  m_options.progressBar = 1;
  m_options.singleTapOpens = 1;
  m_options.actionButtonFullScreen = 1;
  m_options.checkBooksOnEject = 1;
  m_keys.fill(kNoAction);
  m_fontQuality = 1;
  m_colors = ConfigColors{};
  m_secondFamily.Clear();
  m_firstFamily.Clear();
  m_codePage = 65002;
  m_carried84 = 0;
  m_carried88 = 0;
  m_reserved92 = 0;
  m_carried104 = 0;
  m_reserved292 = 0;
  m_carriedText.clear();
}

int32_t ReaderSettings::Metric(ThemeMetric metric) const {
  return m_host != nullptr ? m_host->GetMetric(metric) : 0;
}

bool ReaderSettings::SetFontSize(int8_t step) {
  // With a range of 1 to 8, a step of 9 becomes 8, and asking for 9 again returns false because
  // nothing changed.
  int8_t size = step < m_minimumStep ? m_minimumStep : step > m_maximumStep ? m_maximumStep : step;
  if (size == m_currentStep) {
    return false;
  }
  m_currentStep = size;
  (m_fontMode == 1 ? m_secondModeSize : m_firstModeSize) = size;
  return true;
}

void ReaderSettings::SetFontMode(uint8_t mode) {
  m_fontMode = mode;
  m_fontQuality = mode == 1 ? kSecondModeQuality : kFirstModeQuality;
  m_currentStep = mode == 1 ? m_secondModeSize : m_firstModeSize;
}

void ReaderSettings::SetFontFamily(const TextString& name, bool secondMode) {
  (secondMode ? m_secondFamily : m_firstFamily) = name;
  // An invalid name is still stored in the slot, but it is not passed to the host.
  if (name.IsOk() && m_host != nullptr) {
    m_host->SetFontFamily(secondMode ? FontSlot::kSecondMode : FontSlot::kFirstMode, name);
  }
}

bool ReaderSettings::GetFontFamily(bool secondMode, TextString& name) const {
  name = secondMode ? m_secondFamily : m_firstFamily;
  return name.IsOk() && !name.IsEmpty();
}

void ReaderSettings::SetMargins(uint32_t horizontal, uint32_t vertical) {
  m_horizontalMargin = horizontal;
  m_verticalMargin = vertical;
}

void ReaderSettings::SetClearType(bool on) {
  m_clearType = on ? 1 : 0;
  if (m_host != nullptr) {
    m_host->SetClearType(on);
  }
}

void ReaderSettings::ApplyToReader() {
  if (m_host != nullptr) {
    m_host->ApplyToReader(*this);
  }
}

uint32_t ReaderSettings::GetKeyCommand(uint32_t key) const { return key < kKeyCount ? m_keys[key] : kNoAction; }

void ReaderSettings::SetKeyCommand(uint32_t key, uint32_t mask) {
  if (key < kKeyCount) {
    m_keys[key] = mask;
  }
}

bool ReaderSettings::GetNormalizedBookUrl(StringSlice& url) const {
  ParsedUrl parsed;
  return parsed.Normalize(m_currentBookUrl, nullptr, url);
}

bool ReaderSettings::SetLibraryView(const LibraryView& view) {
  // Counting columns from 1 lets the sign carry the direction even for column 0. Kind 5, column 2,
  // descending gives -3, which is 0xFFFD in 16 bits, and the word 0x0005FFFD.
  auto column = static_cast<int32_t>(view.column) + 1;
  auto low = static_cast<uint16_t>(view.ascending ? column : -column);
  m_libraryView = (view.kind << 16) | low;
  bool filtered = std::find(std::begin(kFilteredViewKinds), std::end(kFilteredViewKinds), view.kind) !=
                  std::end(kFilteredViewKinds);
  // Without a file the view word is kept all the same, though the result is false. Kinds that have
  // no filter replace the stored one with an empty text.
  return m_config != nullptr &&
         m_config->SetText(ConfigText::kLibraryFilter, filtered ? view.filter : std::u16string_view{}) ==
             StoreStatus::kDone;
}

void ReaderSettings::GetLibraryView(LibraryView& view) const {
  auto low = static_cast<int16_t>(m_libraryView & 0xFFFF);
  view.kind = m_libraryView >> 16;
  view.ascending = low >= 0;
  // A low half of 0, as in a word never set, means column 0; subtracting 1 from it would wrap to
  // 0xFFFFFFFF.
  view.column = low == 0 ? 0 : static_cast<uint32_t>(std::abs(low)) - 1;
  view.filter.clear();
  if (m_config != nullptr) {
    (void)m_config->GetText(ConfigText::kLibraryFilter, view.filter);
  }
}

bool ReaderSettings::SetDictionaryChoice(std::u16string_view path) {
  m_dictionaryChoice = path;
  return m_config == nullptr || m_config->SetDictionaryPath(path) == StoreStatus::kDone;
}

std::u16string ReaderSettings::GetDictionaryChoice() const {
  if (m_config == nullptr) {
    return m_dictionaryChoice;
  }
  std::u16string path;
  // With a file present, a failed read gives the automatic choice and not the copy in memory.
  if (m_config->GetDictionaryPath(path) != StoreStatus::kDone) {
    path.clear();
  }
  return path;
}

bool ReaderSettings::ReplaceStateBlock(ByteStream& target, const ByteStream& source) {
  return target.CopyFrom(source);
}

uint32_t ReaderSettings::WriteStateText(std::span<const uint8_t> paneRecord, ByteStream& stream) {
  // An empty or too large record writes nothing. With 10 bytes in the stream, a 6-byte record
  // starts after padding to 12, takes 4 bytes for the length and 6 for itself, and is padded from
  // 22 to 24.
  if (!paneRecord.empty() && paneRecord.size() <= 0xFFFFFFF0) {
    uint8_t length[4];
    WriteBigEndian32(length, static_cast<uint32_t>(paneRecord.size()));
    stream.AlignWrite(4);
    stream.WriteBytes(length, 4);
    stream.WriteBytes(paneRecord.data(), static_cast<uint32_t>(paneRecord.size()));
    stream.AlignWrite(4);
  }
  return stream.Size();
}

}  // namespace nubrio
