/*
 * Answers the key registry from two places: the command bits come from the reader settings, the
 * rows from CommandButtonTable.
 */
#include "library/options/SettingsKeyCommands.h"

#include "library/ReaderSettings.h"
#include "library/options/CommandButtonTable.h"

namespace nubrio {

std::uint32_t SettingsKeyCommands::GetKeyCommand(std::uint32_t index) const { return m_settings.GetKeyCommand(index); }

std::span<const KeyCommandRow> SettingsKeyCommands::GetKeyCommandTable() const {
  return CommandButtonTable::KeyCommands();
}

}  // namespace nubrio
