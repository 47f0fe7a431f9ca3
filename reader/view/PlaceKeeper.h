#pragma once

// PlaceKeeper: a document view's saved places. It writes where the view
// stands into a history entry (the frames' block and places, the shown
// content's state, the two-pane window open over it) and brings the view
// back to such an entry, reopening the document when another one is shown;
// it reads the place the book's side file keeps, and owns the two-pane
// window a place reopens.

#include <memory>

namespace nubrio {

class ByteStream;
class ShownDocument;
class FrameMembership;
class PlaceMoves;
class ShownPage;
class TwoPaneWindow;
class ViewDisplay;
class ViewSurroundings;
struct HistoryEntry;

class PlaceKeeper {
 public:
  PlaceKeeper(ViewSurroundings& view, ShownPage& shown, PlaceMoves& moves, ViewDisplay& display,
              FrameMembership& membership, ShownDocument& paneOwner);
  ~PlaceKeeper();
  PlaceKeeper(const PlaceKeeper&) = delete;
  PlaceKeeper& operator=(const PlaceKeeper&) = delete;

  // With fromPaginator the book page's place, else the shown content's
  // (with its pending two-pane record, which is then cleared).
  [[nodiscard]] bool SaveLocation(HistoryEntry& entry, bool fromPaginator);
  [[nodiscard]] bool RestoreLocation(HistoryEntry& entry, bool erase);
  // The place the side file keeps for the book text, or with audio for the
  // audio page; false without one.
  [[nodiscard]] bool ReadStoredPlace(HistoryEntry& entry, bool audio);

  // The two-pane window's record, kept with the shown content until the
  // next place is saved.
  void StorePaneRecord(const ByteStream& stream);
  void ClearPaneRecord();
  [[nodiscard]] TwoPaneWindow* GetPaneWindow() const { return m_paneWindow.get(); }
  void ClosePaneWindow();

 private:
  [[nodiscard]] bool WriteFramePath(HistoryEntry& entry);
  [[nodiscard]] bool RestoreFrames(HistoryEntry& entry);
  // Reopens the two-pane window a saved place carries (PlaceKeeperPane.cpp).
  [[nodiscard]] bool RestoreSavedPane(ByteStream& stream);

  ViewSurroundings& m_view;
  ShownPage& m_shown;
  PlaceMoves& m_moves;
  ViewDisplay& m_display;
  FrameMembership& m_membership;
  // The owner the two-pane window takes: the view itself.
  ShownDocument& m_paneOwner;
  std::unique_ptr<TwoPaneWindow> m_paneWindow;
};

}  // namespace nubrio
