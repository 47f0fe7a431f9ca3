#include "library/options/OptionsSheet.h"

#include "library/ReaderSettings.h"
#include "library/options/OptionsPages.h"
#include "reader/frame/ReaderFrame.h"

namespace nubrio {

namespace {

constexpr std::uint32_t kCaption = 5135;

}  // namespace

OptionsSheet::OptionsSheet(ReaderFrame& frame, bool libraryMode, bool fullScreen) : m_frame(frame) {
  // The font page's preview takes the colours of the colour page, which is
  // made first and added after it.
  auto* colors = new ColorOptionsPage(frame);
  Add(new GeneralOptionsPage(frame));
  Add(new FontOptionsPage(frame, *colors));
  Add(colors);
  Add(new DisplayOptionsPage(frame, libraryMode, fullScreen));
  Add(new ToolbarOptionsPage(frame));
  Add(new ButtonOptionsPage(frame));
  Add(new LibraryOptionsPage(frame));
}

OptionsSheet::~OptionsSheet() { DeleteAll(); }

bool OptionsSheet::Run(platform::HWND owner) {
  SetTextIds(kCaption, 0);
  SetStartPage(OptionsPage::GetRememberedPage());
  const bool accepted = DialogPageList::Run(owner, nullptr, true);
  if (accepted) {
    if (ReaderSettings* settings = m_frame.GetSettings()) {
      (void)settings->SaveToConfig();
      settings->ApplyToReader();
    }
  }
  return accepted;
}

}  // namespace nubrio
