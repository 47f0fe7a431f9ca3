// The contents a view shows, named by the URL's anchor: the book text
// (no anchor), a picture record ("$N") or a picture file, an index or query
// page, a word list, the search history, the audio page (of a book, or an
// audio file's own) and the cover ("$cover"); and the way back to the book
// text.
#include "reader/view/ContentSwitcher.h"

#include <string_view>

#include "book/document/Document.h"
#include "book/document/DocumentPicture.h"
#include "book/document/FileExtensions.h"
#include "gui/image/Picture.h"
#include "gui/surface/DrawingSurface.h"
#include "library/ReaderSettings.h"
#include "pages/list/ListPageAnchors.h"
#include "pages/list/ListPageView.h"
#include "pages/list/WordListPageView.h"
#include "pages/wordsearch/WordSearchView.h"
#include "reader/picture/CoverView.h"
#include "reader/picture/PictureView.h"
#include "reader/view/AudioStatusView.h"
#include "reader/view/LookupRequest.h"
#include "reader/view/Navigator.h"
#include "reader/view/PageContent.h"
#include "reader/view/PlaceKeeper.h"
#include "reader/view/PlaceMoves.h"
#include "reader/view/ReaderMessages.h"
#include "reader/view/ShownPage.h"
#include "reader/view/SpecialPagePresenter.h"
#include "reader/view/ViewDisplay.h"
#include "reader/view/ViewServices.h"
#include "reader/view/ViewSurroundings.h"

namespace nubrio {

namespace {

constexpr std::uint32_t kPictureNotShown = 5029;

}  // namespace

bool ContentSwitcher::ShowAnchor(const StringSlice& anchor, bool keep, bool& changed, bool notify) {
  changed = false;
  if (!keep) {
    if (!ParsedUrl::HasHash(anchor) && anchor.CompareTo(m_anchor, false) == 0 &&
        m_shown.GetCurrentContent() != nullptr) {
      return true;
    }
    DestroySpecial();
    m_display.ClearCurrentContent();
    changed = true;
  }
  std::int64_t number = -1;
  StringSlice name;
  bool shown = false;
  StringSlice shownAnchor = anchor;
  StringSlice audioLink;
  if (!ParseNumberAfterChar(anchor, number, name)) {
    shown = ShowOwnFileOrText(shownAnchor, audioLink, changed);
    changed = changed || !audioLink.IsEmpty();
  } else if (number >= 0) {
    shown = ShowPicture(number);
    changed = changed || shown;
  } else {
    shown = ShowNamedAnchor(name, shownAnchor, audioLink, changed);
  }
  if (!shown) {
    return false;
  }
  if (m_special != nullptr && m_special->GetKind() == ContentKind::kIndexPage &&
      m_shown.GetPageContent() != nullptr) {
    static_cast<WordSearchView*>(m_special.get())
        ->SetReferencePosition(m_shown.GetPageContent()->GetPageStart());
  }
  m_anchor = shownAnchor;
  m_display.ShowContent(m_special != nullptr ? m_special.get() : m_shown.GetPageContent(), notify);
  if (!audioLink.IsEmpty()) {
    // A file that does not play leaves the page shown with nothing playing;
    // the player has said why.
    (void)static_cast<AudioStatusView*>(m_special.get())->Play(audioLink);
  }
  return true;
}

// The names after "$", tried in this order: an index page, a query page, a
// word list, the search history, the audio page, the cover. Any other name
// shows nothing.
bool ContentSwitcher::ShowNamedAnchor(const StringSlice& name, StringSlice& anchor, StringSlice& audioLink,
                                      bool& changed) {
  IndexPageName index;
  SqlPageName query;
  if (ParseIndexPageName(name, index)) {
    m_special = m_specialPages.OpenIndexAnchor(index);
    return m_special != nullptr;
  }
  if (ParseSqlPageName(name, query)) {
    m_special = m_specialPages.OpenQueryAnchor(query);
    return m_special != nullptr;
  }
  if (IsWordListAnchorName(name.View())) {
    m_special = m_specialPages.OpenWordListAnchor(name, anchor);
    return m_special != nullptr;
  }
  if (IsSearchHistoryAnchorName(name.View())) {
    m_special = m_specialPages.OpenSearchHistoryAnchor(anchor);
    return m_special != nullptr;
  }
  if (IsAudioAnchorName(name.View())) {
    const bool shown = ShowAudioPage();
    changed = changed || shown;
    return shown;
  }
  if (!IsCoverAnchorName(name.View())) {
    return false;
  }
  // Without a cover of its own a picture or audio file shows itself, a
  // book its text, at no anchor of its own.
  const bool cover = ShowCover();
  if (!cover) {
    anchor.Clear();
  }
  const bool shown = cover || ShowOwnFileOrText(anchor, audioLink, changed);
  changed = changed || m_special != nullptr;
  return shown;
}

bool ContentSwitcher::ShowOwnFile(StringSlice& anchor, StringSlice& audioLink, bool& pictureFile) {
  pictureFile = false;
  Document* document = m_shown.GetOpenDocument();
  TextString path;
  if (document == nullptr || document->GetPalmDatabase() != nullptr || !document->HasBinaryContent()) {
    return false;
  }
  if (!document->GetUrl().Format(path) || !IsAudioFile(path)) {
    pictureFile = true;
    return ShowPictureFile(*document);
  }
  if (!path.ConvertToUtf16() || path.GetWide() == nullptr || !ShowAudioPage()) {
    return false;
  }
  // The file's own name, which the player finds beside the file itself.
  const std::u16string_view full(path.GetWide());
  const std::size_t slash = full.find_last_of(u"\\/");
  audioLink = StringSlice(slash == std::u16string_view::npos ? full : full.substr(slash + 1));
  anchor = StringSlice(kAudioMarker);
  return true;
}

// A picture file that does not show (broken, or too large to decode) fails
// to open, and the reader says so, naming it, rather than showing its
// bytes as an empty page.
bool ContentSwitcher::ShowOwnFileOrText(StringSlice& anchor, StringSlice& audioLink, bool& changed) {
  bool pictureFile = false;
  if (ShowOwnFile(anchor, audioLink, pictureFile)) {
    return true;
  }
  return !pictureFile && m_display.EnsurePageContent(false, changed);
}

bool ContentSwitcher::ShowPicture(std::int64_t record) {
  const ReaderSettings* settings = m_view.GetSettings();
  if (settings == nullptr || settings->Options().fullScreenPictures == 0 || !m_shown.HasDocument() ||
      record > 0xFFFFFFFF) {
    return false;
  }
  auto picture =
      PictureView::Open(m_view, *m_shown.GetOpenDocument(), static_cast<std::uint32_t>(record));
  if (picture == nullptr) {
    if (ReaderMessages* messages = m_view.Services().messages) {
      (void)messages->AskUserById(kNoCaption, kPictureNotShown, MessageBoxStyle::kError);
    }
    return false;
  }
  RgbColor background;
  background.value = settings->GetColor45();
  picture->SetBackground(background);
  const PageContent* page = m_shown.GetPageContent();
  picture->SetStateWord(page != nullptr ? page->GetPageStart() : -1);
  m_special = std::move(picture);
  return true;
}

// A cover that does not render shows its message, and the book text
// stands in for it.
bool ContentSwitcher::ShowCover() {
  std::uint32_t record = 0;
  const ReaderSettings* settings = m_view.GetSettings();
  if (settings == nullptr || settings->Options().fullScreenPictures == 0 || !m_shown.HasDocument() ||
      !CoverView::FindCoverRecord(*m_shown.GetOpenDocument(), record)) {
    return false;
  }
  RefPtr<Picture> picture;
  picture.Adopt(DocumentPicture::OpenRecord(*m_shown.GetOpenDocument(), record, 0));
  auto cover = std::make_unique<CoverView>(m_view, m_display);
  // A cover that cannot be decoded is passed over for the text: the book
  // reads as well without it.
  if (cover->SetImage(picture.Get()) != 0) {
    return false;
  }
  m_special = std::move(cover);
  return true;
}

bool ContentSwitcher::ShowPictureFile(Document& document) {
  auto picture = PictureView::Open(m_view, document, 0);
  if (picture == nullptr) {
    return false;
  }
  m_special = std::move(picture);
  return true;
}

bool ContentSwitcher::ShowAudioPage() {
  // The book text stays ready beneath the audio page, for the places that
  // are saved from it and for the way back; the page plays what its saved
  // place names once that is restored.
  bool pageMade = false;
  (void)m_display.EnsurePageContent(false, pageMade);
  m_special = std::make_unique<AudioStatusView>(m_view, m_shown, m_moves);
  return true;
}

void ContentSwitcher::DestroySpecial() {
  if (m_special == nullptr) {
    return;
  }
  m_display.ForgetContent(m_special.get());
  m_special->GetView().Detach();
  m_special.reset();
}

bool ContentSwitcher::IsReadable() const {
  const SpecialContent* content = m_shown.GetCurrentContent();
  if (content != nullptr && content == m_shown.GetPageContent()) {
    return true;
  }
  return content != nullptr && IsAudioMarker(m_anchor.View());
}

bool ContentSwitcher::ReturnToPage(bool record, bool& contentChanged, bool& moved) {
  contentChanged = false;
  moved = false;
  SpecialContent* content = m_shown.GetCurrentContent();
  if (content != nullptr && content == m_shown.GetPageContent()) {
    if (record) {
      bool recorded = false;
      (void)m_navigator.RecordPlace(recorded);
    }
    return true;
  }
  if (content != nullptr && !content->Close(record)) {
    return false;
  }
  m_places.ClearPaneRecord();
  if (record) {
    bool recorded = false;
    (void)m_navigator.RecordPlace(recorded);
  }
  contentChanged = true;
  return ShowAnchor(StringSlice(), false, moved, false);
}

std::uint32_t ContentSwitcher::GetWordListPageValue() const {
  ListPageView* page = GetListPage();
  return page != nullptr && page->GetKind() == ContentKind::kWordList && page->HasRecordSetName() ? 1 : 0;
}

WordSearchView* ContentSwitcher::GetWordSearchPage() const {
  SpecialContent* content = m_shown.GetCurrentContent();
  if (content == nullptr || content != m_special.get() || content->GetKind() != ContentKind::kIndexPage) {
    return nullptr;
  }
  return static_cast<WordSearchView*>(content);
}

ListPageView* ContentSwitcher::GetListPage() const {
  SpecialContent* content = m_shown.GetCurrentContent();
  if (content == nullptr || content != m_special.get() ||
      (content->GetKind() != ContentKind::kWordList && content->GetKind() != ContentKind::kSearchHistory)) {
    return nullptr;
  }
  return static_cast<ListPageView*>(content);
}

bool ContentSwitcher::ShowLookupResult(const LookupRequest& request) {
  ListPageView* page = GetListPage();
  if (page == nullptr || page->GetKind() != ContentKind::kWordList || request.firstText.IsEmpty()) {
    return false;
  }
  // The request's title is the dictionary's whole link already.
  WordListEntry entry;
  entry.word = request.firstText;
  entry.formatted =
      request.secondText.View() == request.firstText.View() ? StringSlice() : request.secondText;
  entry.dictionary = request.title;
  entry.language = request.language;
  entry.entry = request.index < 0 ? WordListEntry::kNoEntry : static_cast<std::uint32_t>(request.index);
  entry.shortId = request.lastText;
  static_cast<WordListPageView*>(page)->ShowEntry(entry);
  return true;
}

}  // namespace nubrio
