#pragma once

// The reader settings' hardware-key assignments as the key registry reads
// them: the command bit each key keeps, and the command table that turns a
// bit into the reader action of its row.

#include <cstdint>
#include <span>

#include "core/system/HardwareKeys.h"

namespace nubrio {

class ReaderSettings;

class SettingsKeyCommands final : public KeyCommandSettings {
 public:
  explicit SettingsKeyCommands(const ReaderSettings& settings) : m_settings(settings) {}

  [[nodiscard]] std::uint32_t GetKeyCommand(std::uint32_t index) const override;
  [[nodiscard]] std::span<const KeyCommandRow> GetKeyCommandTable() const override;

 private:
  const ReaderSettings& m_settings;
};

}  // namespace nubrio
