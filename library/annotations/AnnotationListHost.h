#pragma once

// What the annotation list window asks of the reader frame that owns it:
// the questions and dialogs it runs, and what follows when it opens an
// annotation or closes.

#include <cstdint>
#include <string>

namespace nubrio {

class AnnotationListHost {
 public:
  // "Are you sure that you want to delete this annotation ?"; true on OK.
  [[nodiscard]] virtual bool ConfirmAnnotationDeletion() = 0;
  // The annotation text dialog for a record's flags word; true when the
  // user accepted (text then holds the new text, maybe empty).
  [[nodiscard]] virtual bool EditAnnotationText(std::uint32_t flags, std::u16string& text) = 0;
  // The view went to an annotation (a drawing when drawing is set).
  virtual void OnAnnotationOpened(bool drawing) = 0;
  // Back to the reading (reader action 23 and the view-changed handling).
  virtual void CloseAnnotationList() = 0;
  // The options sheet in library mode; true when accepted.
  [[nodiscard]] virtual bool RunOptionsFromList(bool fullScreen) = 0;
  // The status bar's choice, kept in the settings.
  virtual void KeepStatusBarChoice(bool shown) = 0;
  // The frame's full-screen toggle.
  virtual void ToggleFullScreenFromList() = 0;

 protected:
  ~AnnotationListHost() = default;
};

}  // namespace nubrio
