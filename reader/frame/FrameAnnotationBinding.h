#pragma once

// The annotation list inside the reader: its annotations are those of the
// frame's current document view (read from the view's side file, changed
// through the view), and its questions, dialogs and moves go to the frame.

#include <cstdint>
#include <string>

#include "library/annotations/AnnotationListHost.h"
#include "library/annotations/AnnotationSource.h"

namespace nubrio {

class ReaderFrame;

class FrameAnnotationBinding final : public AnnotationSource, public AnnotationListHost {
 public:
  explicit FrameAnnotationBinding(ReaderFrame& frame) : m_frame(frame) {}

  // AnnotationSource.
  [[nodiscard]] AnnotationFile* GetAnnotationFile() override;
  [[nodiscard]] bool GetPageOfPosition(std::uint32_t position, std::uint32_t& page) override;
  [[nodiscard]] bool DeleteAnnotation(std::uint32_t key) override;
  // An empty text deletes the annotation with its link; another is stored
  // when it differs, and the file written.
  [[nodiscard]] bool SetAnnotationText(std::uint32_t key, std::u16string_view text) override;
  void GoToAnnotation(std::uint32_t key) override;

  // AnnotationListHost.
  [[nodiscard]] bool ConfirmAnnotationDeletion() override;
  [[nodiscard]] bool EditAnnotationText(std::uint32_t flags, std::u16string& text) override;
  void OnAnnotationOpened(bool drawing) override;
  void CloseAnnotationList() override;
  [[nodiscard]] bool RunOptionsFromList(bool fullScreen) override;
  void KeepStatusBarChoice(bool shown) override;
  void ToggleFullScreenFromList() override;

 private:
  ReaderFrame& m_frame;
};

}  // namespace nubrio
