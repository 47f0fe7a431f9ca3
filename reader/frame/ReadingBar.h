#pragma once

// The soft-key bar of book pages (and of index and query pages): its
// buttons follow the settings' toolbar word and the page shown, its menu
// the full-screen and progress-bar settings, and its Navigate sub-menu
// the document's entries.

#include <cstdint>

#include "reader/frame/MenuController.h"

namespace nubrio {

class ReadingBar final : public MenuController {
 public:
  static constexpr std::uint32_t kMenuId = 103;
  static constexpr std::uint32_t kFirstEntryCommand = 51000;
  static constexpr std::uint32_t kFirstRecentCommand = 53000;

  explicit ReadingBar(ReaderController& controller);
  ~ReadingBar() override;

  // The content kind decides the mode: 1 for the book text, 2 for an
  // index or query page, else 0.
  void SetMode(std::uint32_t contentKind);
  // SetMode and Show in one, refreshing once.
  void ShowInMode(std::uint32_t contentKind, bool shown);
  [[nodiscard]] std::uint32_t GetMode() const override { return m_mode; }
  void Refresh() override;
  [[nodiscard]] bool HandleCommand(std::uint32_t command) override;
  void RebuildEntriesMenu();
  void ShowEntriesPopup();

 private:
  [[nodiscard]] bool HandleOwnCommand(std::uint32_t command);

  std::uint32_t m_mode = 0;
  platform::HMENU m_entriesPopup = nullptr;
};

}  // namespace nubrio
