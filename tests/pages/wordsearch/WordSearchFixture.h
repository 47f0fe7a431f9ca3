/*
 * Builds a dictionary book from a word list, opens it in the owner's session and hands its index
 * table to the index pages under test. MakeIndexPage and MakeQueryPage replace the current view
 * and lay it out; Type and Arrange act on that view, so one must have been made first. Page
 * requests and moves end up in the owner's lists and pop-ups in the recorder, where tests read
 * them.
 */
#pragma once

// A word-search view over a query dictionary book on a headless screen of
// 480x640 with the test face, in a document view that records what the
// view asks of it instead of opening pages.

#include <memory>
#include <string>
#include <vector>

#include "book/document/BookIndexTable.h"
#include "library/ReaderSettings.h"
#include "library/host/HostCommand.h"
#include "pages/wordsearch/WordSearchView.h"
#include "platform/backend/HeadlessBackend.h"
#include "reader/view/DocumentView.h"
#include "tests/database/query/QueryBook.h"
#include "tests/gui/support/ControlHarness.h"

namespace nubrio::test {

// The words of the word-search fixture A.
inline constexpr char kWordSearchWords[] =
    "Abbey\nKebab\naardvark\nab\naback\nabacus\nabbey\nabb\xC3\xA9\nable\nabout\ncrab\ndrab\nrabbit\nslab\nzebra\n";

class RecordingDocumentView final : public DocumentView {
 public:
  bool OpenInternalPage(const ParsedUrl& url, const HostCommand& request) override {
    requests.push_back(request);
    StringSlice text;
    // A URL that cannot be written is kept as an empty text, so urls and requests stay in step by
    // index.
    urls.emplace_back(url.BuildText(text, true) ? text.View() : std::u16string_view());
    return opens;
  }
  bool GoToPosition(std::uint32_t position) override {
    positions.push_back(position);
    return true;
  }
  bool GoBackInHistory() override {
    ++backs;
    return true;
  }
  std::vector<HostCommand> requests;
  std::vector<std::u16string> urls;
  // Whether the pages asked for open.
  bool opens = true;
  std::vector<std::uint32_t> positions;
  int backs = 0;
};

struct WordSearchFixture {
  explicit WordSearchFixture(const char* words = kWordSearchWords)
      : WordSearchFixture(BuildQueryDictionary(ParseDictionaryLines(words), DictionaryBookOptions{false, 4096})) {}
  explicit WordSearchFixture(const PalmDatabaseFixture& database)
      : backend(platform::BackendOptions{480, 640, 96, 32}), book(database) {
    owner.SetLinks(&settings, nullptr, nullptr, &harness.Surface(), nullptr);
    bool changed = false;
    (void)owner.Session().Open(&book.Book(), changed, 0);
    table = BookIndexTable::OpenByKind(book.Book(), 0);
  }
  // The view was made with the owner, so it goes first; then the session closes while the book it
  // was given still exists, as members are destroyed only after this body.
  ~WordSearchFixture() {
    view.reset();
    owner.Session().Close();
  }

  // A one-table index page over "words" with the options, shown.
  WordSearchView& MakeIndexPage(std::uint32_t options, const char16_t* title = u"Words") {
    // The new view is built before the old one is destroyed, and references returned by earlier
    // calls are then dead.
    view = std::make_unique<WordSearchView>(owner, nullptr, &harness.Surface());
    view->SetServices(&popups);
    view->SetRowFont(FontDescriptor{16, 0, kTestFace});
    view->SetTable(table);
    view->SetOptions(options);
    view->SetTexts(StringSlice(std::u16string_view(title)), StringSlice());
    Arrange();
    return *view;
  }
  WordSearchView& MakeQueryPage(std::u16string_view query, std::uint32_t options) {
    view = std::make_unique<WordSearchView>(owner, nullptr, &harness.Surface());
    view->SetServices(&popups);
    view->SetRowFont(FontDescriptor{16, 0, kTestFace});
    view->SetQuery(book.Run(query), StringSlice(std::u16string_view(u"Findara list:")), StringSlice());
    view->SetOptions(options);
    Arrange();
    return *view;
  }
  void Arrange() {
    Rect rest;
    (void)view->Arrange(rest, Rect{0, 0, 480, 640});
    view->Refresh();
  }
  void Type(std::u16string_view text) {
    // One action for each UTF-16 unit, so a surrogate pair would arrive as two.
    for (char16_t unit : text) (void)view->DoAction(WordSearchAction::kTyped, unit, 0);
  }

  platform::HeadlessBackend backend;
  ControlHarness harness;
  // Declared before owner, so it outlives the session that was given its address.
  QueryBook book;
  ReaderSettings settings;
  RecordingDocumentView owner;
  RefPtr<BookIndexTable> table;
  PopupRecorder popups;
  std::unique_ptr<WordSearchView> view;
};

}  // namespace nubrio::test
