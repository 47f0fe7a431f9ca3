#pragma once

// PageForms: the forms of a document view's shown document. It holds the
// set of the document's forms, which scripts reach as "document" and the
// page content's layout fills with controls; it answers what the forms ask
// of the view (scripts, navigation, messages, timers); it keeps their state
// in the book's annotation file; and it tells the page's controls that
// their page is shown.

#include <cstdint>
#include <memory>

namespace nubrio {

class ByteStream;
class FormOwner;
class PageActivity;
class PageFormSet;
class PlaceMoves;
class ShownPage;
class ViewSurroundings;

class PageForms {
 public:
  PageForms(ViewSurroundings& view,
            ShownPage& shown,
            PlaceMoves& moves,
            PageActivity& activity);
  ~PageForms();
  PageForms(const PageForms&) = delete;
  PageForms& operator=(const PageForms&) = delete;

  // The set, made on first use.
  [[nodiscard]] PageFormSet& Set();
  // Their state goes into the stream (true when there is one to keep);
  // with closing the forms go.
  [[nodiscard]] bool SaveState(ByteStream& stream, bool closing);
  // The open document's forms join the set, with the state the annotation
  // file keeps; false when that state is missing or does not read.
  [[nodiscard]] bool RestoreState();
  // The document closes: its forms go.
  void RemoveForms();
  // The page's controls hear that their page is shown (form controls run
  // their ONLOAD): once each time a page comes to be shown, not on a
  // repaint; a page that a handler shows meanwhile runs none of its own, so
  // handlers that turn pages cannot chain.
  void NotifyPageItems();
  // The next page shown is shown anew (another page content, or the page
  // content coming back).
  void ForgetNotifiedPage() { m_notifiedPageStart = kNoNotifiedPage; }

 private:
  static constexpr std::uint32_t kNoNotifiedPage = 0xFFFFFFFF;

  ViewSurroundings& m_view;
  ShownPage& m_shown;
  PlaceMoves& m_moves;
  PageActivity& m_activity;
  std::unique_ptr<FormOwner> m_owner;
  std::unique_ptr<PageFormSet> m_set;
  // The start of the page whose controls heard it was shown, and whether
  // they hear it now.
  std::uint32_t m_notifiedPageStart = kNoNotifiedPage;
  bool m_notifying = false;
};

}  // namespace nubrio
