// nubrio-tool gotopage, volume, margins and colorgrid: the arithmetic of
// the reader's dialogs and options pages, as the dialogs use it.
#include <charconv>
#include <optional>
#include <ostream>
#include <string>

#include "library/LibraryText.h"
#include "library/dialogs/GoToPageScale.h"
#include "library/dialogs/VolumeScale.h"
#include "library/options/ColorGridPalette.h"
#include "library/options/OptionChoices.h"
#include "tools/nubrio-tool/BookText.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

// String id of margin entry 0's name; the entry number is added to it, so entry 2 loads string
// 5252.
constexpr std::uint32_t kMarginNames = 5250;

// Succeeds when there are exactly count words and each is a whole decimal number. std::from_chars
// takes a leading minus but no plus sign or blank, and reports a value too large for 64 bits as an
// error. For "12x" it stops at the x, so last differs from end and the word is refused. On
// failure, values may already hold the numbers before the bad word.
bool ParseNumbers(ToolInvocation& call, size_t count, int64_t* values) {
  if (call.args.size() != count) {
    return false;
  }
  for (size_t i = 0; i < count; ++i) {
    const std::string& word = call.args[i];
    const char* end = word.data() + word.size();
    auto [last, error] = std::from_chars(word.data(), end, values[i]);
    if (error != std::errc() || last != end) {
      return false;
    }
  }
  return true;
}

std::string Utf8(const std::u16string& text) { return Utf16ToUtf8(text.data(), text.size()); }

int RunGoToPage(ToolInvocation& call) {
  int64_t values[2] = {};
  if (!ParseNumbers(call, 2, values)) {
    call.err << "usage: nubrio-tool gotopage PAGES PAGE\n";
    return 2;
  }
  // The numbers go in without a range check: the scale itself decides whether they make a usable
  // slider. A disabled slider is a normal answer here, with exit code 0.
  GoToPageScale scale(values[0], values[1]);
  if (!scale.IsEnabled()) {
    call.out << "disabled\n";
    return 0;
  }
  call.out << "step=" << scale.GetStep() << " range=1.." << scale.GetRangeEnd() << " position=" << scale.GetPosition()
           << " title=\"" << Utf8(scale.GetTitle()) << "\"\n";
  return 0;
}

// Goes from the volume to a slider position and back again, which shows what the slider would set
// for the volume it displays. A position that yields no volume is printed as "unchanged".
int RunVolume(ToolInvocation& call) {
  int64_t volume = 0;
  // The range must be checked before the cast to 32 unsigned bits below: -1 would otherwise turn
  // into 4294967295.
  if (!ParseNumbers(call, 1, &volume) || volume < 0 || volume > VolumeScale::kLargestVolume) {
    call.err << "usage: nubrio-tool volume V (0 to 65535)\n";
    return 2;
  }
  const std::uint32_t position = VolumeScale::PositionOfVolume(static_cast<std::uint32_t>(volume));
  const std::optional<std::uint32_t> set = VolumeScale::VolumeOfPosition(position);
  call.out << "position=" << position << " volume=" << (set ? std::to_string(*set) : "unchanged") << '\n';
  return 0;
}

int RunMargins(ToolInvocation& call) {
  int64_t values[2] = {};
  if (!ParseNumbers(call, 2, values)) {
    call.err << "usage: nubrio-tool margins DEFAULT MARGIN\n";
    return 2;
  }
  // The margin is mapped to an entry and the entry back to a margin, so the stored number is the
  // entry's own and need not equal the one typed. The last number printed is half of it by integer
  // division: 25 gives 12.
  const int entry = OptionChoices::MarginEntryOf(values[0], values[1]);
  const int64_t stored = OptionChoices::MarginOfEntry(values[0], entry);
  call.out << "entry=" << entry << " \"" << Utf8(LoadLibraryString(kMarginNames + entry)) << "\" " << stored
           << ' ' << stored / 2 << '\n';
  return 0;
}

int RunColorGrid(ToolInvocation& call) {
  int64_t values[3] = {};
  // Palette and cell are checked while still 64 bits wide, so the casts to int below cannot change
  // them.
  if (!ParseNumbers(call, 3, values) || values[0] < 0 || values[0] > 1 || values[1] < 0 || values[1] > 7 ||
      values[2] < 0 || values[2] > 7) {
    call.err << "usage: nubrio-tool colorgrid PALETTE(0|1) X(0-7) Y(0-7)\n";
    return 2;
  }
  const GridColor color = ColorGridPalette::CellColor(static_cast<int>(values[0]), static_cast<int>(values[1]),
                                                      static_cast<int>(values[2]));
  // The channels are widened to int so that they print as numbers; a stream writes a byte-sized
  // value as a character.
  call.out << int{color.red} << ',' << int{color.green} << ',' << int{color.blue} << '\n';
  return 0;
}

const CommandRegistrar kGoToPage{{"gotopage", "PAGES PAGE", "the go-to-page slider's step, range and title",
                                  &RunGoToPage}};
const CommandRegistrar kVolume{{"volume", "V", "the volume slider's position for a volume and what it sets",
                                &RunVolume}};
const CommandRegistrar kMargins{{"margins", "DEFAULT MARGIN", "the margin entry shown and what OK stores",
                                 &RunMargins}};
const CommandRegistrar kColorGrid{{"colorgrid", "PALETTE X Y", "the colour of a colour grid cell", &RunColorGrid}};

}  // namespace
}  // namespace nubrio::tool
