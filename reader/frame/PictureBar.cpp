/*
 * Keeps the picture bar's buttons and menu items in step with what the shown view can do, and
 * turns its commands into reader actions. Refresh walks the action table, so a command needs a row
 * there to be enabled or greyed, while HandleCommand takes the two closing keys itself and leaves
 * the rest to the base class.
 */
#include "reader/frame/PictureBar.h"

#include "library/host/ReaderAction.h"
#include "reader/frame/ReaderController.h"
#include "reader/picture/PictureCommand.h"
#include "reader/view/ReaderView.h"

namespace nubrio {

namespace {

constexpr BarButton kButtons[] = {
    {40082, 190, 5205}, {40083, 191, 5206}, {40156, 192, 5207}, {40157, 193, 5208}, {40089, 155, 5191},
};
constexpr BarAction kActions[] = {{40089, ReaderAction::kBackToPreviousDocument},
                                  {40082, PictureCommand::kZoomIn},
                                  {40083, PictureCommand::kZoomOut},
                                  {40156, PictureCommand::kZoomToFit},
                                  {40157, PictureCommand::kZoomOneToOne}};
// The soft key and the "OK" key close the picture.
constexpr std::uint32_t kOkCommand = 1;

}  // namespace

PictureBar::PictureBar(ReaderController& controller) : MenuController(controller, kMenuId, kButtons, kActions) {}

void PictureBar::Refresh() {
  ReaderView* view = Controller().GetDocumentView();
  // Without a document view each row is greyed, the way back included.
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
  // While the bar is hidden both keys fall through to the base class.
  if (IsShown() && (command == kSoftKey || command == kOkCommand)) {
    Controller().ExecuteAction(ReaderAction::kBackToPreviousDocument);
    return true;
  }
  return MenuController::HandleCommand(command);
}

}  // namespace nubrio
