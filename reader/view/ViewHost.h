#pragma once

// The reading window's frame as the views see it: which view it shows,
// the news of that view it follows, the list windows and bars it puts over
// the page, the soft keys a sketch page takes, and the carts that command
// links fill.

#include <cstdint>
#include <string>

#include "platform/Types.h"

namespace nubrio {

class CartList;
class LibraryModel;
class ReaderView;
class SketchOverlay;

class ViewHost {
 public:
  // GetVisibleBar's answers.
  static constexpr std::uint32_t kLibraryBar = 1;
  static constexpr std::uint32_t kAnnotationsBar = 3;

  // The view the window shows; null when none.
  [[nodiscard]] virtual ReaderView* GetActiveView() const = 0;
  // The shown view laid out in the window again.
  virtual void ArrangeContent() = 0;
  virtual void DetachView() = 0;
  // After a document or page change: the list windows hide, the bars and
  // full screen follow the content, and the title names the document.
  virtual void OnViewChanged() = 0;
  virtual void OnReadingPositionMoved() = 0;

  // The list window or bar over the page (kLibraryBar, kAnnotationsBar);
  // 0 when none.
  [[nodiscard]] virtual std::uint32_t GetVisibleBar() const = 0;
  // Whether a docked bar (find, go to page, volume) is open over the page.
  [[nodiscard]] virtual bool ShowsPopupBar() const = 0;
  // A document is shown: the list windows give way.
  virtual void HideListWindows() = 0;
  // Closes the view's document and shows the library in its place.
  virtual void ShowLibrary() = 0;
  virtual void ShowAnnotationList() = 0;
  // The document manager's library; null without one.
  [[nodiscard]] virtual LibraryModel* GetLibraryModel() const = 0;

  // While a sketch page is open the sketch tools' bar takes the soft keys.
  virtual void EnterCommandMode(SketchOverlay* overlay) = 0;
  virtual void LeaveCommandMode() = 0;
  [[nodiscard]] virtual platform::HWND GetMainWindow() const = 0;

  // The carts of command links, by name.
  [[nodiscard]] virtual CartList& GetCarts() = 0;
  // "The item has been successfully added to the list.", or for the
  // "interactions" list that the drug was added to the prescription.
  virtual void ConfirmCartAddition(const std::u16string& cart) = 0;
  // The "interactions" list is submitted to its page; false for others.
  virtual bool SubmitCart(const std::u16string& cart, const std::u16string& title) = 0;

 protected:
  ~ViewHost() = default;
};

}  // namespace nubrio
