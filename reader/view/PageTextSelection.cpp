/*
 * Answers questions about the selection on the shown book page and changes it, holding no
 * selection of its own: each call fetches the paginator afresh through the shown page and works on
 * that paginator's selection. Reading goes through Get or GetWordAtPoint, which need the book page
 * to be the current content, while selecting and clearing need only its paginator. OnPenSelection
 * joins both readings and hands the outcome to the look-ups.
 */
#include "reader/view/PageTextSelection.h"

#include "book/document/Document.h"
#include "core/text/TextStream.h"
#include "layout/flow/Paginator.h"
#include "layout/markup/ItemSource.h"
#include "reader/view/PageContent.h"
#include "reader/view/PlaceMoves.h"
#include "reader/view/ReaderLookups.h"
#include "reader/view/ShownPage.h"
#include "reader/view/ViewDisplay.h"
#include "reader/view/ViewServices.h"
#include "reader/view/ViewSurroundings.h"

namespace nubrio {

namespace {

// The words of the document the bookmark of a page takes when nothing is
// selected.
constexpr std::size_t kPlaceTextLimit = 40;

}  // namespace

Paginator* PageTextSelection::PagePaginator() const {
  PageContent* page = m_shown.GetPageContent();
  return page != nullptr ? page->GetPagePaginator() : nullptr;
}

Paginator* PageTextSelection::ShownPaginator() const {
  const PageContent* page = m_shown.GetPageContent();
  // The page content can exist while another content is current; its selection then counts as not
  // shown.
  return page != nullptr && m_shown.GetCurrentContent() == page ? PagePaginator() : nullptr;
}

bool PageTextSelection::Get(std::uint32_t& start, std::uint32_t& end, std::u16string& text) {
  start = end = 0;
  text.clear();
  Paginator* paginator = ShownPaginator();
  if (paginator == nullptr) {
    return false;
  }
  // No selection is still a success, with 0, 0 and an empty text, so callers that need words must
  // test the text too, as GetText does.
  if (!paginator->Selection().GetSelectionRange(start, end)) {
    start = end = 0;
    return true;
  }
  std::uint16_t language = 0;
  // The flag stays on the paginator's selection, so it is set for this one copy and cleared
  // whether or not the copy worked; GetWordAtPoint copies without it.
  paginator->Selection().SetCopiesWholeSelection(true);
  const bool copied = paginator->Selection().CopySelectionText(text, language, true);
  paginator->Selection().SetCopiesWholeSelection(false);
  return copied;
}

bool PageTextSelection::GetText(std::u16string& text) {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  return Get(start, end, text) && !text.empty();
}

// Only the start decides: with a page of 100 to 200, a start of 199 stays and 200 moves, as the
// page's end is exclusive.
void PageTextSelection::ShowRange(std::uint32_t start, std::uint32_t /*end*/) {
  std::uint32_t pageStart = 0;
  std::uint32_t pageEnd = 0;
  const PageContent* page = m_shown.GetPageContent();
  // A place still being read up to is the one that was asked for: the
  // page shown meanwhile says nothing of where the range stands.
  if (page != nullptr && !page->IsMoveWaiting() && page->GetPageRange(pageStart, pageEnd) &&
      (start < pageStart || start >= pageEnd)) {
    (void)m_moves.GoToPosition(start);
  }
}

void PageTextSelection::SelectRange(std::uint32_t start, std::uint32_t end) {
  // The move comes first because the selection is made on the page it leads to; if it fails, the
  // old selection stays.
  if (!m_moves.GoToPosition(start)) {
    return;
  }
  Paginator* paginator = PagePaginator();
  // The page shows the selection when it is painted next.
  if (paginator != nullptr && paginator->Selection().SelectPositions(start, end, false)) {
    m_display.Invalidate(false);
  }
}

void PageTextSelection::ClearAndRepaint() {
  if (Paginator* paginator = PagePaginator()) {
    paginator->Selection().ClearSelection(false);
  }
  m_display.Invalidate(false);
}

bool PageTextSelection::GetPageStartText(std::u16string& text) {
  text.clear();
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  PageContent* page = m_shown.GetPageContent();
  ItemSource* source = page != nullptr ? page->GetItemSource() : nullptr;
  if (source == nullptr || !page->GetPageRange(start, end)) {
    return false;
  }
  // The page's source is read past its page and put back where it was.
  ByteStream saved;
  const bool restorable = source->SaveState(saved);
  if (source->Restart(start, false)) {
    // Items other than text become one space between words, never a leading or doubled one: "One",
    // two such items and "Two" give "One Two". The last text may overshoot the limit, so the cut
    // follows the loop.
    while (text.size() < kPlaceTextLimit) {
      const ItemResult result = source->Next();
      if (result == ItemResult::kEnd) {
        break;
      }
      if (result == ItemResult::kText) {
        text.append(source->GetText().View());
      } else if (!text.empty() && text.back() != u' ') {
        text.push_back(u' ');
      }
    }
  }
  if (restorable) {
    saved.SetPosition(0);
    (void)source->RestoreState(saved);
  }
  if (text.size() > kPlaceTextLimit) {
    text.resize(kPlaceTextLimit);
  }
  // Trimmed after the cut, which may itself leave a space at the end.
  while (!text.empty() && text.back() == u' ') {
    text.pop_back();
  }
  return !text.empty();
}

BookLanguages PageTextSelection::ReadBookLanguages() const {
  BookLanguages languages;
  Document* document = m_shown.GetOpenDocument();
  TextStream* stream = document != nullptr ? document->GetReader() : nullptr;
  if (stream != nullptr) {
    stream->GetLanguages(languages.first, languages.second);
    languages.main = stream->GetLanguage();
  }
  return languages;
}

bool PageTextSelection::GetWordAtPoint(SelectedWord& word) {
  // Starts from an empty word, but a false return may leave the range and rectangle filled in; the
  // languages are set only on success.
  word = SelectedWord();
  Paginator* paginator = ShownPaginator();
  if (paginator == nullptr || !paginator->Selection().GetSelectionRange(word.start, word.end)) {
    return false;
  }
  // The page's pixels are the surface's, where the look-up's pop-ups are
  // placed too.
  if (!paginator->Selection().GetSelectionBounds(word.rect)) {
    word.rect = Rect();
  }
  std::uint16_t textLanguage = 0;
  if (!paginator->Selection().CopySelectionText(word.text, textLanguage, false) || word.text.empty()) {
    return false;
  }
  word.languages = ChooseWordLanguages(word.text, textLanguage, ReadBookLanguages());
  return true;
}

void PageTextSelection::OnPenSelection(const Point& point) {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  std::u16string text;
  ReaderLookups* lookups = m_view.Services().lookups;
  if (lookups == nullptr || !Get(start, end, text)) {
    return;
  }
  SelectedWord word;
  (void)GetWordAtPoint(word);
  // Passes the text from Get, not the word's own; when no word could be read, the language is the
  // default of an empty word.
  lookups->OnSelection(start, end, StringSlice(std::u16string_view(text)), word.languages.first, &point);
}

}  // namespace nubrio
