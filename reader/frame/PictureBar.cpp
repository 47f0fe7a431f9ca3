#include "reader/frame/PictureBar.h"

#include "reader/frame/ReaderController.h"
#include "reader/view/ReaderView.h"

namespace nubrio {

namespace {

constexpr BarButton kButtons[] = {
    {40082, 190, 5205}, {40083, 191, 5206}, {40156, 192, 5207}, {40157, 193, 5208}, {40089, 155, 5191},
};
constexpr BarAction kActions[] = {{40089, 3}, {40082, 30}, {40083, 32}, {40156, 28}, {40157, 29}};
// The soft key and the "OK" key close the picture.
constexpr std::uint32_t kOkCommand = 1;
constexpr std::uint32_t kCloseAction = 3;

}  // namespace

PictureBar::PictureBar(ReaderController& controller) : MenuController(controller, kMenuId, kButtons, kActions) {}

void PictureBar::Refresh() {
  ReaderView* view = Controller().GetDocumentView();
  for (const BarAction& row : kActions) {
    const bool enabled = view != nullptr && view->GetViewPart().IsCommandEnabled(row.action);
    if (ButtonState* button = FindButton(row.command)) {
      button->enabled = enabled;
    }
    EnableItem(row.command, enabled);
  }
  SetSoftKeyText(5005);
  ShowButtons();
}

bool PictureBar::HandleCommand(std::uint32_t command) {
  if (IsShown() && (command == kSoftKey || command == kOkCommand)) {
    Controller().ExecuteAction(kCloseAction);
    return true;
  }
  return MenuController::HandleCommand(command);
}

}  // namespace nubrio
