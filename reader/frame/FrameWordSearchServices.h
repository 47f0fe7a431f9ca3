#pragma once

// The word-search pages' pop-ups as the reader frame shows them: the result
// pop-up ("Sorry, can't help.", the spelling suggestions) and the list of
// similar words, each centred in the frame's rectangle and seen by
// "print popups" like the look-ups' own; an entry a page opens joins the
// reader's reading history. The dictionary services stay the view's.

#include <vector>

#include "reader/view/ViewWordSearchServices.h"

namespace nubrio {

class DocumentView;
class ReaderController;

class FrameWordSearchServices final : public ViewWordSearchServices {
 public:
  FrameWordSearchServices(DocumentView& view, ReaderController& controller);

  void ShowResultPopup(const std::vector<PopupRun>& runs, const Rect& frame) override;
  void ShowMatchList(const std::vector<WordMatch>& matches, const Rect& frame) override;
  void RecordOpenedEntry(BookIndexTable& table, const IndexPosition& position) override;

 private:
  DocumentView& m_view;
  ReaderController& m_controller;
};

}  // namespace nubrio
