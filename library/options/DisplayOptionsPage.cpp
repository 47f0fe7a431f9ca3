/*
 * Shows margins, line spacing, orientation and three check boxes, and stores them again on OK. The
 * combos hold plain entry numbers; OptionChoices turns settings into entries and back, so the
 * order of the text ids must match the order of its tables. With no settings object the combos are
 * still filled, but nothing is selected or stored. On OK the orientation is both kept as a setting
 * and applied through a shell action.
 */
#include <algorithm>

#include "core/system/ShellApi.h"
#include "library/ReaderSettings.h"
#include "library/host/ShellCommands.h"
#include "library/options/OptionChoices.h"
#include "library/options/OptionsPages.h"

namespace nubrio {

namespace {

constexpr int kMargins = 1049;
constexpr int kLineSpacing = 1052;
constexpr int kOrientation = 1003;
constexpr int kJustify = 1053;
constexpr int kFullScreen = 1054;
constexpr int kProgressBar = 1061;

}  // namespace

DisplayOptionsPage::DisplayOptionsPage(ShellCommands& shell, bool libraryMode, bool fullScreen)
    : OptionsPage(shell, 3, 113, 5338), m_libraryMode(libraryMode), m_fullScreen(fullScreen) {}

void DisplayOptionsPage::OnInitDialog() {
  FillCombo(kMargins, {5250, 5251, 5252, 5253, 5254, 5255, 5256});
  FillCombo(kLineSpacing, {5243, 5244, 5245, 5246, 5247, 5248, 5249});
  FillCombo(kOrientation, {5304, 5305, 5303, 5302});
  ReaderSettings* settings = Settings();
  if (settings == nullptr) {
    return;
  }
  ComboSetSelection(kMargins, OptionChoices::MarginEntryOf(settings->GetDefaultHorizontalMargin(),
                                                           settings->GetHorizontalMargin()));
  ComboSetSelection(kLineSpacing, OptionChoices::LineSpacingEntryOf(settings->Options().lineSpacing));
  // A screen that can turn reports its present orientation, which may differ from the stored one;
  // otherwise the stored value is shown.
  const std::uint32_t orientation =
      IsOrientationSupported() ? GetScreenOrientation() : settings->Options().orientation;
  // The combo has four entries, 0 to 3, so a larger value selects the last.
  ComboSetSelection(kOrientation, static_cast<int>(std::min<std::uint32_t>(orientation, 3)));
  SetItemChecked(kJustify, settings->GetJustification() == ReaderSettings::kJustified);
  // In library mode the box starts from the state given to the constructor, not from the stored
  // option.
  SetItemChecked(kFullScreen, m_libraryMode ? m_fullScreen : settings->Options().fullScreen != 0);
  SetItemChecked(kProgressBar, settings->Options().progressBar != 0);
}

bool DisplayOptionsPage::OnOK() {
  ReaderSettings* settings = Settings();
  if (settings == nullptr) {
    return true;
  }
  // A combo without a selection reports -1, which counts here as entry 0, a margin of 0.
  const auto margin = static_cast<std::uint32_t>(OptionChoices::MarginOfEntry(
      settings->GetDefaultHorizontalMargin(), std::max(ComboGetSelection(kMargins), 0)));
  // The second margin is half the first, rounded down: 15 gives 7.
  settings->SetMargins(margin, margin / 2);
  settings->Options().lineSpacing = OptionChoices::LineSpacingOfEntry(std::max(ComboGetSelection(kLineSpacing), 0));
  const int orientation = std::max(ComboGetSelection(kOrientation), 0);
  settings->Options().orientation = static_cast<std::uint32_t>(orientation);
  // Runs on each OK, even when the entry has not changed; entry 1, for example, runs action 78.
  Shell().RunAction(OptionChoices::OrientationActionOfEntry(orientation), true);
  settings->SetJustification(IsItemChecked(kJustify) ? ReaderSettings::kJustified : ReaderSettings::kRagged);
  settings->Options().fullScreen = IsItemChecked(kFullScreen) ? 1 : 0;
  settings->Options().progressBar = IsItemChecked(kProgressBar) ? 1 : 0;
  return true;
}

}  // namespace nubrio
