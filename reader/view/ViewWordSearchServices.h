#pragma once

// What the word-search pages of a document view ask of the reader: the
// dictionary's similar words and spelling suggestions, and the chosen entry
// handed to the page's script through the view's "__global_recordset".
// The pop-ups (the result pop-up, the similar-words list, a row's whole
// text) are the reader frame's windows (FrameWordSearchServices); a view
// without a frame keeps them as asked.

#include <vector>

#include "pages/wordsearch/WordSearchServices.h"

namespace nubrio {

class PageActivity;


class ViewWordSearchServices : public WordSearchServices {
 public:
  explicit ViewWordSearchServices(PageActivity& activity)
      : m_activity(activity) {}

  [[nodiscard]] bool FindSimilarWords(BookIndexTable& table, const StringSlice& text, bool pattern,
                                      std::vector<WordMatch>& matches) override;
  [[nodiscard]] bool SuggestSpellings(BookIndexTable& table, const StringSlice& text,
                                      std::vector<WordMatch>& suggestions) override;
  void ShowResultPopup(const std::vector<PopupRun>& runs, const Rect& frame) override {
    m_popups.ShowResultPopup(runs, frame);
  }
  void ShowMatchList(const std::vector<WordMatch>& matches, const Rect& frame) override {
    m_popups.ShowMatchList(matches, frame);
  }
  void ShowRowText(const StringSlice& text, const Point& at, std::int32_t width) override {
    m_popups.ShowRowText(text, at, width);
  }
  [[nodiscard]] bool ChooseRecord(BookIndexTable& table, QueryResult* result, const IndexPosition& position,
                                  const StringSlice& eventName) override;
  [[nodiscard]] bool ResolveBookLink(BookIndexTable& /*table*/, std::uint32_t /*value*/, StringSlice& /*url*/,
                                     StringSlice& /*title*/) override {
    return false;
  }

  // What the pop-ups were asked to show.
  [[nodiscard]] const PopupRecorder& Popups() const { return m_popups; }

 private:
  PageActivity& m_activity;
  PopupRecorder m_popups;
};

}  // namespace nubrio
