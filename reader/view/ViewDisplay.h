#pragma once

// ViewDisplay: what a document view displays, as its parts change it: the
// content shown in its view part, the deferred repaint, and the events the
// content and the document send back to the view (its notification
// interface, which the reader's view passes on to its observer).

#include <cstdint>

namespace nubrio {

class SpecialContent;

class ViewDisplay {
 public:
  virtual void Invalidate(bool erase) = 0;
  // The book's page content made for the open document when missing;
  // changed tells whether one was made.
  [[nodiscard]] virtual bool EnsurePageContent(bool flag, bool& changed) = 0;
  virtual void ShowContent(SpecialContent* content, bool notify) = 0;
  // Nothing is shown: the shown content's view leaves the container.
  virtual void ClearCurrentContent() = 0;
  // The content goes: nothing is shown when it was the shown one.
  virtual void ForgetContent(const SpecialContent* content) = 0;
  // The document closes: the shown content goes, and the page content with
  // its document (its view kept).
  virtual void LetContentsGo() = 0;
  // The window's active view (this one when none) returns to its book page
  // and lays it out again at its stored place.
  virtual void RelayoutActivePage() = 0;
  virtual void Reload() = 0;
  [[nodiscard]] virtual bool ChangeFontSize(std::int32_t steps) = 0;

  virtual void OnPageShown() = 0;
  virtual void OnPageMoved(bool applyFocus) = 0;
  virtual void OnContentEvent(bool changed, bool relayout) = 0;
  virtual void OnDocumentReplaced() = 0;
  // The document is closed, with what closing it keeps saved.
  virtual void OnDocumentClosed() = 0;
  // An annotation made, changed or removed.
  virtual void NotifyAnnotationChanged(std::uint32_t id, bool added) = 0;

 protected:
  ~ViewDisplay() = default;
};

}  // namespace nubrio
