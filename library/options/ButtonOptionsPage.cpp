/*
 * Runs the options page that puts reader commands on hardware keys. Opening it loads the device's
 * keys and the stored command bits into the slots and fills the list, one row for each command
 * with its key's name in the second column. While the page is active a key press arrives in OnKey,
 * changes the slots for the selected row and redraws the names. The settings are written only in
 * OnOK.
 */
#include "core/system/HardwareKeys.h"
#include "gui/dialog/TextHelpers.h"
#include "library/ReaderSettings.h"
#include "library/host/ShellCommands.h"
#include "library/options/CommandButtonTable.h"
#include "library/options/OptionsPages.h"
#include "platform/win/Win.h"

namespace nubrio {

using namespace platform;

namespace {

constexpr int kList = 1094;
constexpr int kJogWheelLinks = 1043;
constexpr int kActionFullScreen = 1114;

// While the page is active every hardware key comes to it.
class EveryKey final : public KeyCommandSettings {
 public:
  // The stub has no commands of its own to offer: each index gives 0 and the table is empty.
  [[nodiscard]] uint32_t GetKeyCommand(uint32_t /*index*/) const override { return 0; }
  [[nodiscard]] std::span<const KeyCommandRow> GetKeyCommandTable() const override { return {}; }
};

}  // namespace

ButtonOptionsPage::ButtonOptionsPage(ShellCommands& shell) : OptionsPage(shell, 5, 147, 5374) {}

void ButtonOptionsPage::OnInitDialog() {
  HardwareKeyTable table;
  table.Load();
  for (const HardwareKey& key : table.Keys()) {
    // Codes and names are added together, so one index serves both lists and is also the slot
    // number in m_slots.
    m_keyCodes.push_back(key.code);
    m_keyNames.emplace_back(key.name);
  }
  const ReaderSettings* settings = Settings();
  std::array<std::uint32_t, ButtonAssignments::kKeyCount> bits{};
  for (std::uint32_t key = 0; key < ButtonAssignments::kKeyCount; ++key) {
    // Without settings each slot starts empty, and the list is still filled.
    bits[key] = settings != nullptr ? settings->GetKeyCommand(key) : CommandButtonTable::kNoCommand;
  }
  m_slots.LoadFromCommandBits(bits);
  PrepareCheckList(kList, 2);
  for (const CommandButton& row : CommandButtonTable::Rows()) {
    (void)AddListRow(kList, LoadText(row.nameId), -1);
  }
  ShowKeys();
  if (settings != nullptr) {
    SetItemChecked(kJogWheelLinks, settings->Options().jogWheelLinks != 0);
    SetItemChecked(kActionFullScreen, settings->Options().actionButtonFullScreen != 0);
  }
}

void ButtonOptionsPage::OnSetActive() {
  OptionsPage::OnSetActive();
  RegisterHardwareKeys(GetWindow(), EveryKey(), false);
}

// Rewrites the key column of the whole list, because one assignment can change two rows: the one
// that gained the key and the one that lost it. A slot beyond the known key names shows as blank.
void ButtonOptionsPage::ShowKeys() {
  for (int row = 0; row < static_cast<int>(CommandButtonTable::Rows().size()); ++row) {
    const int key = m_slots.KeyOfRow(row);
    SetListCell(kList, row, 1,
                key >= 0 && static_cast<std::size_t>(key) < m_keyNames.size() ? m_keyNames[static_cast<std::size_t>(key)]
                                                                                : std::u16string());
  }
}

void ButtonOptionsPage::OnKey(std::uint32_t virtualKey) {
  // The device may report more or fewer keys than there are slots, so both limits are needed. Keys
  // past the twelfth are ignored.
  for (std::size_t key = 0; key < m_keyCodes.size() && key < ButtonAssignments::kKeyCount; ++key) {
    if (m_keyCodes[key] == virtualKey) {
      // Assign ignores a row outside the table, such as -1.
      m_slots.Assign(static_cast<std::uint32_t>(key), GetSelectedRow(kList));
      ShowKeys();
      return;
    }
  }
}

bool ButtonOptionsPage::OnOK() {
  ReaderSettings* settings = Settings();
  if (settings != nullptr) {
    const auto bits = m_slots.ToCommandBits();
    for (std::uint32_t key = 0; key < ButtonAssignments::kKeyCount; ++key) {
      settings->SetKeyCommand(key, bits[key]);
    }
    settings->Options().jogWheelLinks = IsItemChecked(kJogWheelLinks) ? 1 : 0;
    settings->Options().actionButtonFullScreen = IsItemChecked(kActionFullScreen) ? 1 : 0;
  }
  // Ends the registration made in OnSetActive, whether or not there were settings to write.
  ReleaseHardwareKeys(GetWindow());
  return true;
}

}  // namespace nubrio
