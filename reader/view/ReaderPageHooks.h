#pragma once

// ReaderPageHooks: the reader's answers to what a book's page view leaves
// to it: a tapped word becomes the reader's selection, a selection that the
// page's Enter ends is looked up, command 23 goes back through the history,
// reader actions go to the frame, and going to the page's place reads it
// aloud.

#include <cstdint>

#include "layout/view/PageViewOwner.h"

namespace nubrio {

class PageActivity;
class PlaceMoves;
class ViewSurroundings;


class ReaderPageHooks final : public PageReaderHooks {
 public:
  ReaderPageHooks(ViewSurroundings& view,
                  PlaceMoves& moves,
                  PageActivity& activity)
      : m_view(view),
        m_moves(moves),
        m_activity(activity) {}
  ReaderPageHooks(const ReaderPageHooks&) = delete;
  ReaderPageHooks& operator=(const ReaderPageHooks&) = delete;

  void ShowWordAt(const Point& point) override;
  void LookUpSelection() override;
  bool DoAction(std::uint32_t command) override;
  void ExecuteReaderAction(std::uint32_t action) override;
  void GoTo(std::uint32_t mode, std::uint32_t position) override;

 private:
  ViewSurroundings& m_view;
  PlaceMoves& m_moves;
  PageActivity& m_activity;
};

}  // namespace nubrio
