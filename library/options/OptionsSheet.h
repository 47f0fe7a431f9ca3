#pragma once

// The options sheet: the seven pages of the reader's preferences in one
// property sheet titled "Options", opened on the page that was active
// when it last closed. Accepted, the settings are kept in the
// configuration file and applied to the reader.

#include "gui/dialog/DialogPage.h"

namespace nubrio {

class ShellCommands;

class OptionsSheet final : public DialogPageList {
 public:
  OptionsSheet(ShellCommands& shell, bool libraryMode, bool fullScreen);
  ~OptionsSheet() override;

  using DialogPageList::Run;
  // True when the user accepted.
  [[nodiscard]] bool Run(platform::HWND owner);

 private:
  ShellCommands& m_shell;
};

}  // namespace nubrio
