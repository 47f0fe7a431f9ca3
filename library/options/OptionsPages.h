#pragma once

// The seven pages of the options sheet. Each reads its controls from the
// reader settings when first shown and writes them back on OK; some
// changes run a reader action. Activating a page makes it the one the
// sheet opens on next time.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gui/dialog/DialogPage.h"
#include "library/options/ButtonAssignments.h"

namespace nubrio {

class ShellCommands;
class ReaderSettings;

class OptionsPage : public DialogPage {
 public:
  OptionsPage(ShellCommands& shell, int index, std::uint16_t templateId, std::uint32_t titleId);

  // The page the sheet opens on next: program-wide, 0 at start.
  [[nodiscard]] static int GetRememberedPage();
  static void SetRememberedPage(int index);

 protected:
  void OnSetActive() override;
  [[nodiscard]] ReaderSettings* Settings() const;
  [[nodiscard]] ShellCommands& Shell() const { return m_shell; }
  // Fills a combo with string texts, one entry each.
  void FillCombo(int id, std::initializer_list<std::uint32_t> textIds);
  // A list view with check boxes (and full-row selection) and its columns
  // (one, or 70 and 30 per cent of the width).
  void PrepareCheckList(int id, int columns);
  // Appends a row; its index.
  int AddListRow(int id, const std::u16string& text, int icon);
  void SetListCell(int id, int row, int column, const std::u16string& text);
  void SetRowChecked(int id, int row, bool checked);
  [[nodiscard]] bool IsRowChecked(int id, int row) const;
  [[nodiscard]] int GetSelectedRow(int id) const;

 private:
  ShellCommands& m_shell;
  int m_index;
};

class GeneralOptionsPage final : public OptionsPage {
 public:
  explicit GeneralOptionsPage(ShellCommands& shell);

 protected:
  void OnInitDialog() override;
  bool OnOK() override;
  void OnCommand(platform::WPARAM wParam, platform::LPARAM lParam) override;

 private:
  void FillDictionaries();

  std::u16string m_shownDictionary;
  std::vector<std::u16string> m_dictionaryPaths;
  bool m_dictionariesListed = false;
};

class ColorOptionsPage final : public OptionsPage {
 public:
  explicit ColorOptionsPage(ShellCommands& shell);
  [[nodiscard]] platform::COLORREF GetTextColor() const { return m_colors[0]; }
  [[nodiscard]] platform::COLORREF GetBackgroundColor() const { return m_colors[1]; }

 protected:
  bool OnOK() override;
  void OnDrawItem(platform::WPARAM wParam, platform::LPARAM lParam) override;
  void OnCommand(platform::WPARAM wParam, platform::LPARAM lParam) override;

 private:
  // Text, background, highlight, modification, hyperlink.
  std::array<platform::COLORREF, 5> m_colors{};
  int m_open = -1;
};

class FontOptionsPage final : public OptionsPage {
 public:
  FontOptionsPage(ShellCommands& shell, const ColorOptionsPage& colors);
  ~FontOptionsPage() override;

 protected:
  void OnInitDialog() override;
  bool OnOK() override;
  void OnHScroll(platform::WPARAM wParam, platform::LPARAM lParam) override;
  void OnCommand(platform::WPARAM wParam, platform::LPARAM lParam) override;
  void OnPaint(platform::HDC hdc) override;

 private:
  void RebuildPreview();

  const ColorOptionsPage& m_colors;
  platform::HFONT m_preview = nullptr;
};

class DisplayOptionsPage final : public OptionsPage {
 public:
  DisplayOptionsPage(ShellCommands& shell, bool libraryMode, bool fullScreen);

 protected:
  void OnInitDialog() override;
  bool OnOK() override;

 private:
  bool m_libraryMode;
  bool m_fullScreen;
};

class ToolbarOptionsPage final : public OptionsPage {
 public:
  explicit ToolbarOptionsPage(ShellCommands& shell);
  ~ToolbarOptionsPage() override;

 protected:
  void OnInitDialog() override;
  bool OnOK() override;

 private:
  platform::HIMAGELIST m_images = nullptr;
};

class ButtonOptionsPage final : public OptionsPage {
 public:
  explicit ButtonOptionsPage(ShellCommands& shell);

 protected:
  void OnInitDialog() override;
  void OnSetActive() override;
  bool OnOK() override;
  // A hardware key came: it takes the selected row's command.
  void OnKey(std::uint32_t virtualKey) override;

 private:
  void ShowKeys();

  ButtonAssignments m_slots;
  std::vector<std::uint8_t> m_keyCodes;
  std::vector<std::u16string> m_keyNames;
};

class LibraryOptionsPage final : public OptionsPage {
 public:
  explicit LibraryOptionsPage(ShellCommands& shell);
  ~LibraryOptionsPage() override;

 protected:
  void OnInitDialog() override;
  bool OnOK() override;

 private:
  platform::HIMAGELIST m_images = nullptr;
};

}  // namespace nubrio
