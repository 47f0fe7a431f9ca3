#pragma once

// What the window embedding a reader view hears of it, and may refuse:
// the view's navigation listener. Without one nothing is refused and new
// windows are opened by the application core.

#include <cstdint>

namespace nubrio {

class DocumentView;
class StringSlice;

class ViewObserver {
 public:
  virtual ~ViewObserver() = default;
  // False refuses.
  [[nodiscard]] virtual bool OnWidgetEvent(DocumentView& view, std::uint32_t context) = 0;
  [[nodiscard]] virtual bool OnNavigate(DocumentView& view, const StringSlice& url, std::uint32_t context) = 0;
  virtual void OnFocusCleared(std::uint32_t context) = 0;
  virtual void OnPageShown(std::uint32_t context) = 0;
  virtual void OnPageMoved(std::int32_t pageIndex, std::uint32_t context) = 0;
  // True when the observer opened the window itself.
  [[nodiscard]] virtual bool OnOpenWindow(std::uint32_t context) = 0;
  [[nodiscard]] virtual bool OnSelectionDone(std::uint32_t context) = 0;
  virtual void OnContentEvent(std::uint32_t context) = 0;
  virtual void OnAnnotationChanged(std::uint32_t index, bool added, std::uint32_t context) = 0;
  // An event the reader controller passes on: the action it carried out.
  virtual void OnControllerEvent(std::uint32_t code, std::uint32_t context) = 0;
  // A place was recorded in the history: the index moved from to.
  virtual void OnHistoryRecorded(std::uint32_t from, std::uint32_t to) = 0;
  // False refuses a step forward in the history.
  [[nodiscard]] virtual bool MayGoForward(std::uint32_t context) = 0;
  [[nodiscard]] virtual bool MayClose(std::uint32_t context) = 0;
};

}  // namespace nubrio
