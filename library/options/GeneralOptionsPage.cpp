/*
 * Handles the selection action, the start page, tapping to turn pages and the dictionary. The
 * dictionary combo first gets a single entry, the current choice, and is filled with the whole
 * list when it is first dropped down. m_shownDictionary carries the title from the first stage to
 * the second, and m_dictionaryPaths links the listed entries to the paths that OnOK stores in the
 * global configuration.
 */
#include <algorithm>

#include "book/sidefile/GlobalConfigFile.h"
#include "gui/dialog/TextHelpers.h"
#include "library/ReaderSettings.h"
#include "library/host/ShellCommands.h"
#include "library/options/DictionaryChoices.h"
#include "library/options/OptionChoices.h"
#include "library/options/OptionsPages.h"
#include "platform/ctl/Controls.h"
#include "platform/win/Win.h"

namespace nubrio {

using namespace platform;

namespace {

constexpr int kSelectionAction = 1110;
constexpr int kStartup = 1038;
constexpr int kTapTurns = 1034;
constexpr int kDictionary = 1002;
constexpr std::uint32_t kAutoDictionary = 5354;

}  // namespace

GeneralOptionsPage::GeneralOptionsPage(ShellCommands& shell) : OptionsPage(shell, 0, 111, 5337) {}

void GeneralOptionsPage::OnInitDialog() {
  FillCombo(kSelectionAction, {5226, 5086, 5091, 5084, 5090, 5087, 5250});
  FillCombo(kStartup, {5282, 5063});
  ReaderSettings* settings = Settings();
  if (settings != nullptr) {
    ComboSetSelection(kSelectionAction, OptionChoices::SelectionEntryOf(settings->Options().defaultSelectionAction));
    ComboSetSelection(kStartup, settings->Options().openLibraryAtStart != 0 ? 1 : 0);
    SetItemChecked(kTapTurns, settings->Options().touchTurnsPage != 0);
  }
  // The stored dictionary's title, or the automatic choice.
  std::u16string path;
  GlobalConfigFile* config = Shell().ConfigFile();
  // The automatic choice stands unless a stored path is read, is not empty and matches a listed
  // dictionary.
  m_shownDictionary = LoadText(kAutoDictionary);
  if (config != nullptr && config->GetDictionaryPath(path) == StoreStatus::kDone && !path.empty()) {
    for (const DictionaryChoice& choice : ListDictionaries()) {
      if (choice.path == path) {
        m_shownDictionary = choice.title;
      }
    }
  }
  (void)ComboAddString(kDictionary, m_shownDictionary.c_str());
  ComboSetSelection(kDictionary, 0);
}

void GeneralOptionsPage::FillDictionaries() {
  // Runs once per page: a second pass would reset the user's selection and append the paths again,
  // behind entries they no longer match.
  if (m_dictionariesListed) {
    return;
  }
  m_dictionariesListed = true;
  SendMessageW(GetItem(kDictionary), CB_RESETCONTENT, 0, 0);
  (void)ComboAddString(kDictionary, LoadText(kAutoDictionary).c_str());
  int shown = 0;
  for (const DictionaryChoice& choice : ListDictionaries()) {
    const int entry = ComboAddString(kDictionary, choice.title.c_str());
    // Entry 0 is the automatic choice, so the path at index i belongs to entry i + 1.
    m_dictionaryPaths.push_back(choice.path);
    // The match is by title; if two dictionaries share one, the later entry is selected.
    if (choice.title == m_shownDictionary) {
      shown = entry;
    }
  }
  ComboSetSelection(kDictionary, shown);
}

void GeneralOptionsPage::OnCommand(WPARAM wParam, LPARAM /*lParam*/) {
  if (LOWORD(wParam) == kDictionary && HIWORD(wParam) == CBN_DROPDOWN) {
    FillDictionaries();
  }
}

bool GeneralOptionsPage::OnOK() {
  ReaderSettings* settings = Settings();
  if (settings == nullptr) {
    return true;
  }
  const int selection = std::max(ComboGetSelection(kSelectionAction), 0);
  // The action runs on each OK, changed or not. Action and setting use different numbers: entry 5
  // runs action 63 and stores 7.
  Shell().RunAction(OptionChoices::SelectionActionOfEntry(selection), true);
  settings->Options().defaultSelectionAction = OptionChoices::SelectionSettingOfEntry(selection);
  settings->Options().openLibraryAtStart = ComboGetSelection(kStartup) >= 1 ? 1 : 0;
  settings->Options().touchTurnsPage = IsItemChecked(kTapTurns) ? 1 : 0;
  GlobalConfigFile* config = Shell().ConfigFile();
  const int dictionary = ComboGetSelection(kDictionary);
  // If the list was never opened, the combo holds just the shown title and its index says nothing
  // about a path, so the stored path is left alone.
  if (m_dictionariesListed && config != nullptr && dictionary >= 0) {
    const std::u16string path =
        dictionary > 0 && static_cast<std::size_t>(dictionary) <= m_dictionaryPaths.size()
            ? m_dictionaryPaths[static_cast<std::size_t>(dictionary) - 1]
            : std::u16string();
    (void)config->SetDictionaryPath(path);
  }
  return true;
}

}  // namespace nubrio
