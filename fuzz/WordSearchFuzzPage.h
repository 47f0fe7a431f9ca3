#pragma once

// What the word-search fuzz targets share: a headless screen with the test
// face, the word-search fixture's dictionary, a document view that records
// instead of opening pages, and a fresh view over the dictionary's words
// or over a query's result.

#include <cstdint>
#include <memory>
#include <string>

#include "book/document/BookIndexTable.h"
#include "database/query/QueryParser.h"
#include "fuzz/QueryFuzzBook.h"
#include "library/ReaderSettings.h"
#include "pages/wordsearch/WordSearchView.h"
#include "platform/backend/HeadlessBackend.h"
#include "reader/view/DocumentView.h"
#include "tests/gui/support/ControlHarness.h"

namespace nubrio::fuzz {

class QuietDocumentView final : public DocumentView {
 public:
  bool OpenInternalPage(const ParsedUrl& /*url*/, const HostCommand& /*request*/) override { return true; }
  bool GoToPosition(std::uint32_t /*position*/) override { return true; }
  bool GoBackInHistory() override { return true; }
};

class WordSearchFuzzPage {
 public:
  static constexpr int kWidth = 120;
  static constexpr int kHeight = 96;

  WordSearchFuzzPage()
      : m_backend(platform::BackendOptions{kWidth, kHeight, 96, 32}),
        m_book(OpenQueryBook("wordsearch", "a.pdb",
                             test::ParseDictionaryLines("Abbey\nKebab\naardvark\nab\naback\nabacus\nabbey\nabb\xC3\xA9\n"
                                                        "able\nabout\ncrab\ndrab\nrabbit\nslab\nzebra\n"),
                             false)) {
    m_owner.SetLinks(&m_settings, nullptr, nullptr, &m_harness.Surface(), nullptr);
    bool changed = false;
    (void)m_owner.Session().Open(m_book.Get(), changed, 0);
    m_table = BookIndexTable::OpenByKind(*m_book, 0);
    const std::string query =
        "SELECT * FROM '$tableid=" + std::to_string(m_table->GetFirstRecord()) + "' AS tab WHERE tab LIKE '%ab%'";
    (void)RunQuery(std::u16string(query.begin(), query.end()), m_book.Get(), m_query);
  }

  // A new view over the words, or over the query's result; shown.
  WordSearchView& Make(bool withQuery, std::uint32_t options) {
    m_view.reset();
    m_view = std::make_unique<WordSearchView>(m_owner, nullptr, &m_harness.Surface());
    m_view->SetRowFont(FontDescriptor{10, 0, test::kTestFace});
    if (withQuery) {
      m_view->SetQuery(m_query, StringSlice(std::u16string_view(u"Found:%%%%key")), StringSlice());
    } else {
      m_view->SetTable(m_table);
      m_view->SetTexts(StringSlice(std::u16string_view(u"Words")), StringSlice());
    }
    m_view->SetOptions(options);
    Rect rest;
    (void)m_view->Arrange(rest, Rect{0, 0, kWidth, kHeight});
    m_view->Refresh();
    return *m_view;
  }

  void Paint() {
    if (m_view) {
      DrawingSurface& surface = m_harness.Surface();
      (void)surface.BeginUpdate(false);
      m_view->Draw(nullptr);
      surface.EndUpdate();
    }
  }

  // The selection is none or a laid-out row.
  [[nodiscard]] bool SelectionIsSound() const {
    const std::int32_t selected = m_view->GetSelectedRow();
    return selected == -1 || (selected >= 0 && static_cast<std::uint32_t>(selected) < m_view->GetRowCount());
  }

 private:
  platform::HeadlessBackend m_backend;
  test::ControlHarness m_harness;
  RefPtr<BookDatabase> m_book;
  ReaderSettings m_settings;
  QuietDocumentView m_owner;
  RefPtr<BookIndexTable> m_table;
  RefPtr<QueryResult> m_query;
  std::unique_ptr<WordSearchView> m_view;
};

}  // namespace nubrio::fuzz
