#pragma once

// What the word-search view asks of the dictionary look-up and of the
// pop-up windows: the similar-word search and the spelling suggestions of a
// table, the result pop-up ("Sorry, can't help.", "Spell correction:"),
// the list pop-up of similar words and the pane that shows a clipped row in
// full. The look-up and the pop-up windows come with their own pages; until
// a window installs them, the view uses PopupRecorder, which finds nothing
// and keeps what the pop-ups were asked to show.

#include <cstdint>
#include <vector>

#include "book/index/IndexPosition.h"
#include "core/geometry/Geometry.h"
#include "core/geometry/Rect.h"
#include "core/text/StringSlice.h"
#include "pages/wordsearch/TextRunBox.h"

namespace nubrio {

class BookIndexTable;
class QueryResult;

// A headword a search found, and where.
struct WordMatch {
  StringSlice key;
  IndexPosition position;
  // The entry's ordinal in its table, which a list row's link names.
  std::uint32_t ordinal = 0;
};

// A run of a result pop-up; link kind 8 (an entry of the open document)
// carries the entry's ordinal and the view's global record-set name.
struct PopupRun {
  StringSlice text;
  std::uint32_t style = 0;
  std::uint32_t linkKind = 0;
  std::uint32_t linkNumber = 0;
  StringSlice linkText;
};

class WordSearchServices {
 public:
  static constexpr std::uint32_t kEntryLinkKind = 8;
  static constexpr std::uint32_t kMaxSuggestions = 6;

  virtual ~WordSearchServices() = default;

  // The word search of the table over the text (its pattern form when
  // asked); false when it finds nothing.
  [[nodiscard]] virtual bool FindSimilarWords(BookIndexTable& table, const StringSlice& text, bool pattern,
                                              std::vector<WordMatch>& matches) = 0;
  // At most kMaxSuggestions spellings of the table near the text.
  [[nodiscard]] virtual bool SuggestSpellings(BookIndexTable& table, const StringSlice& text,
                                              std::vector<WordMatch>& suggestions) = 0;
  // Opened centred in the frame's rectangle.
  virtual void ShowResultPopup(const std::vector<PopupRun>& runs, const Rect& frame) = 0;
  virtual void ShowMatchList(const std::vector<WordMatch>& matches, const Rect& frame) = 0;
  // A row's whole text at a point, as wide as the view.
  virtual void ShowRowText(const StringSlice& text, const Point& at, std::int32_t width) = 0;
  // A page with a record-set name hands the chosen entry to its script:
  // the document view's global record set (over the page's result when it
  // has one, else over the table) stands at the entry and the widget event
  // of that name runs. False when it did not run.
  [[nodiscard]] virtual bool ChooseRecord(BookIndexTable& table, QueryResult* result, const IndexPosition& position,
                                          const StringSlice& eventName) = 0;
  // A tag-41 value: the book that holds the entry, as a URL relative to
  // the open book, and its title. False when the value names none.
  [[nodiscard]] virtual bool ResolveBookLink(BookIndexTable& table, std::uint32_t value, StringSlice& url,
                                             StringSlice& title) = 0;
  // An entry the page opened, for the reading history of the reader that
  // shows the page; a page outside a reader keeps no history.
  virtual void RecordOpenedEntry(BookIndexTable& /*table*/, const IndexPosition& /*position*/) {}
};

class PopupRecorder final : public WordSearchServices {
 public:
  [[nodiscard]] bool FindSimilarWords(BookIndexTable& /*table*/, const StringSlice& /*text*/, bool /*pattern*/,
                                      std::vector<WordMatch>& /*matches*/) override {
    return false;
  }
  [[nodiscard]] bool SuggestSpellings(BookIndexTable& /*table*/, const StringSlice& /*text*/,
                                      std::vector<WordMatch>& /*suggestions*/) override {
    return false;
  }
  void ShowResultPopup(const std::vector<PopupRun>& runs, const Rect& frame) override {
    popupRuns = runs;
    popupFrame = frame;
    ++popups;
  }
  void ShowMatchList(const std::vector<WordMatch>& matches, const Rect& /*frame*/) override {
    matchList = matches;
    ++lists;
  }
  void ShowRowText(const StringSlice& text, const Point& /*at*/, std::int32_t /*width*/) override {
    rowText = text;
    ++rowTexts;
  }
  [[nodiscard]] bool ChooseRecord(BookIndexTable& /*table*/, QueryResult* /*result*/, const IndexPosition& position,
                                  const StringSlice& eventName) override {
    chosenEvent = eventName;
    chosenPosition = position;
    return false;
  }
  [[nodiscard]] bool ResolveBookLink(BookIndexTable& /*table*/, std::uint32_t /*value*/, StringSlice& /*url*/,
                                     StringSlice& /*title*/) override {
    return false;
  }

  std::vector<PopupRun> popupRuns;
  Rect popupFrame;
  std::vector<WordMatch> matchList;
  StringSlice rowText;
  StringSlice chosenEvent;
  IndexPosition chosenPosition;
  std::uint32_t popups = 0;
  std::uint32_t lists = 0;
  std::uint32_t rowTexts = 0;
};

}  // namespace nubrio
