#pragma once

// ReaderView: the document view of a reading window. It asks its observer
// before it navigates, hands web links to the device's shell, attaches to
// its window (opening the last book or the library at start) and passes
// the content's events on to the observer.

#include <cstdint>

#include "reader/view/DocumentView.h"

namespace nubrio {

class ApplicationCore;
class DocumentWindow;
class ViewObserver;

class ReaderView final : public DocumentView {
 public:
  ReaderView();
  ~ReaderView() override;

  void SetObserver(ViewObserver* observer, std::uint32_t context) {
    m_observer = observer;
    m_observerContext = context;
  }
  [[nodiscard]] ViewObserver* GetObserver() const { return m_observer; }
  void SetOwner(DocumentWindow* window) { m_window = window; }
  [[nodiscard]] DocumentWindow* GetOwner() const { return m_window; }

  [[nodiscard]] bool Navigate(const StringSlice& url, bool absolute) override;
  [[nodiscard]] bool Attach(bool mayRestore) override;
  void Detach() override;

  void OnFocusCleared() override;
  void OnPageShown() override;
  void OnPageMoved(bool applyFocus) override;
  void OnContentEvent(bool changed, bool relayout) override;

  // The reader controller's events (observer slot 9).
  void NotifyControllerEvent(std::uint32_t code);
  void NotifyHistoryRecorded(std::uint32_t from, std::uint32_t to);

 private:
  ViewObserver* m_observer = nullptr;
  std::uint32_t m_observerContext = 0;
  DocumentWindow* m_window = nullptr;
};

}  // namespace nubrio
