#include "library/options/OptionsSheet.h"

#include "library/ReaderSettings.h"
#include "library/host/ShellCommands.h"
#include "library/options/OptionsPages.h"

namespace nubrio {

namespace {

constexpr std::uint32_t kCaption = 5135;

}  // namespace

OptionsSheet::OptionsSheet(ShellCommands& shell, bool libraryMode, bool fullScreen) : m_shell(shell) {
  // The font page's preview takes the colours of the colour page, which is
  // made first and added after it.
  auto* colors = new ColorOptionsPage(shell);
  Add(new GeneralOptionsPage(shell));
  Add(new FontOptionsPage(shell, *colors));
  Add(colors);
  Add(new DisplayOptionsPage(shell, libraryMode, fullScreen));
  Add(new ToolbarOptionsPage(shell));
  Add(new ButtonOptionsPage(shell));
  Add(new LibraryOptionsPage(shell));
}

OptionsSheet::~OptionsSheet() { DeleteAll(); }

bool OptionsSheet::Run(platform::HWND owner) {
  SetTextIds(kCaption, 0);
  SetStartPage(OptionsPage::GetRememberedPage());
  const bool accepted = DialogPageList::Run(owner, nullptr, true);
  if (accepted) {
    if (ReaderSettings* settings = m_shell.WindowSettings()) {
      (void)settings->SaveToConfig();
      settings->ApplyToReader();
    }
  }
  return accepted;
}

}  // namespace nubrio
