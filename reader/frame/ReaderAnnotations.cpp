// The reader's annotation actions: what a selection leads to, the bookmark
// of the page, highlights, notes and modifications made at the selection or
// at the current place, their texts edited and stored, and the two halves
// of a link.
#include <vector>

#include "core/system/ShellApi.h"
#include "library/AppStrings.h"
#include "library/ReaderSettings.h"
#include "library/host/ReaderAction.h"
#include "reader/frame/ReaderController.h"
#include "reader/view/PageContent.h"
#include "reader/view/ReaderView.h"
#include "reader/view/ViewObserver.h"

namespace nubrio {

namespace {

// Annotation kinds (the flags word of the side file).
constexpr std::uint32_t kBookmark = 1;
// Each kind is a single bit, so several fit in one word and can be tested with a mask. The
// selection kinds below add up to 54, which leaves out the bookmark's 1.
constexpr std::uint32_t kNote = 2;
constexpr std::uint32_t kHighlight = 4;
constexpr std::uint32_t kModification = 16;
// The kinds whose range is the selection rather than the page.
constexpr std::uint32_t kSelectionKinds = 2 | 4 | 16 | 32;
// A note at no selection covers this much of the page from its start.
constexpr std::uint32_t kNoteSpan = 50;
// The low byte of the highlight's and the modification's style words, and
// the note's style.
constexpr std::uint32_t kHighlightStyle = 15;
constexpr std::uint32_t kModificationStyle = 111;
constexpr std::uint32_t kNoteStyle = 32;

// The bubble that asks for a link's target after action 53, its text
// and its title.
constexpr std::uint32_t kLinkNotification = 53;
constexpr std::uint32_t kChooseTargetText = 5151;
constexpr std::uint32_t kAddLinkTitle = 5093;

// The default selection action's reader action (0 and 9 have none).
constexpr std::uint32_t kSelectionActions[] = {0, 42, 45, 43, 44, 53, 54, 49, 41, 0};

}  // namespace

// Answers false without a view, a page or a page range, so the selection menu can ask at any time.
bool ReaderController::PageHasBookmark() const {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  const PageContent* page = m_documentView != nullptr ? m_documentView->GetPageContent() : nullptr;
  return page != nullptr && page->GetPageRange(start, end) &&
         m_documentView->Annotations().FindAt(start, end, kBookmark) != kNoAnnotation;
}

// Needs a document view, which CarryOutNavigation has tested.
void ReaderController::ToggleBookmark() {
  ReaderView& view = *m_documentView;
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  const PageContent* page = view.GetPageContent();
  const bool paged = page != nullptr && page->GetPageRange(start, end);
  // Without a page range no bookmark can be looked up, and the call goes on to add one.
  const std::uint32_t existing = paged ? view.Annotations().FindAt(start, end, kBookmark) : kNoAnnotation;
  if (existing != kNoAnnotation) {
    (void)view.Annotations().DeleteWithLink(existing);
    UpdateBars();
    return;
  }
  // The bookmark's text is the first of three that is not empty: the remembered text, the
  // selection, the text at the start of the page.
  std::u16string text(m_rememberedText.View());
  if (text.empty()) {
    (void)view.Selection().GetText(text);
  }
  if (text.empty()) {
    (void)view.Selection().GetPageStartText(text);
  }
  if (view.Annotations().AddNoteAtSelection(StringSlice(std::u16string_view(text)))) {
    UpdateBars();
  }
}

void ReaderController::CarryOutAnnotationAction(std::uint32_t action) {
  ReaderView& view = *m_documentView;
  switch (action) {
    case ReaderAction::kDeleteHighlight: {
      std::uint32_t start = 0;
      std::uint32_t end = 0;
      std::u16string text;
      // An empty range is refused, so a mere caret position deletes no highlight.
      if (view.Selection().Get(start, end, text) && start != end) {
        view.Annotations().DeleteAt(kHighlight, start, end, kNoAnnotation);
      }
      return;
    }
    case ReaderAction::kHighlight:
      EditAnnotationAtSelection(kHighlight);
      return;
    case ReaderAction::kAddNote:
      EditAnnotationAtSelection(kNote);
      return;
    case ReaderAction::kModify:
      EditAnnotationAtSelection(kModification);
      return;
    case ReaderAction::kEditNote:
      EditAnnotationAtPosition(kNote);
      return;
    case ReaderAction::kEditModification:
      EditAnnotationAtPosition(kModification);
      return;
    case ReaderAction::kAddDrawing:
      if (view.Sketches().Add()) {
        UpdateBars();
      }
      return;
    case ReaderAction::kAddLink:
      view.Annotations().MarkSelectionAsLinkSource();
      // Whether marking worked is read from HasLinkSource; without a source no hint for a target
      // is shown.
      if (view.Annotations().HasLinkSource() && !NotifyUser(kLinkNotification, kChooseTargetText, kAddLinkTitle)) {
        // Without the shell's notification bubble the hint shows as a pane.
        StringSlice text;
        if (AppStrings::LoadSlice(kChooseTargetText, text)) {
          ShowTextPopup(text, nullptr);
        }
      }
      return;
    case ReaderAction::kSetLinkTarget: {
      view.Annotations().MarkLinkTarget();
      std::uint32_t index = kNoAnnotation;
      // The target has to be marked before the link is completed. The hint is taken down when that
      // succeeds, so after a failure it still asks for a target.
      if (view.Annotations().CompleteLink(false, index)) {
        (void)RemoveNotification(kLinkNotification);
      }
      return;
    }
    default:
      return;
  }
}

void ReaderController::OnSelection(std::uint32_t start, std::uint32_t end, const StringSlice& text,
                                   std::uint16_t language, const Point* point) {
  // For a real range the old text is dropped, because ToggleBookmark prefers the remembered text
  // to the selection and would otherwise label the new bookmark with a stale one.
  if (start == end) {
    SetRememberedText(text, language);
  } else {
    m_rememberedText.Clear();
  }
  const std::uint32_t choice = m_settings != nullptr ? m_settings->Options().defaultSelectionAction : 0;
  // Keeps the index off the table's first and last entries, whose 0 is no action to run. A choice
  // of 3, for example, runs action 43. Choice 0, which also stands for missing settings, falls
  // through to the menu.
  if (choice >= 1 && choice <= 8) {
    ExecuteAction(kSelectionActions[choice], false);
    return;
  }
  if (choice == 9) {
    if (m_documentView != nullptr) {
      m_documentView->Selection().ClearAndRepaint();
    }
    return;
  }
  const std::vector<ActionMenuEntry> entries = BuildSelectionMenu(start, end, text);
  if (!entries.empty()) {
    // Without a point the menu opens at a default Point.
    ShowActionMenu(point != nullptr ? *point : Point{}, entries);
  }
}

// Gathers what can be done with this selection, and may come back empty, in which case OnSelection
// shows no menu. Look-up and copy depend on the text, the marking entries on a range and an
// annotation file, and the picture entry on the page's focus.
std::vector<ActionMenuEntry> ReaderController::BuildSelectionMenu(std::uint32_t start, std::uint32_t end,
                                                                  const StringSlice& text) const {
  std::vector<ActionMenuEntry> entries;
  if (!text.IsEmpty()) {
    entries.push_back({ReaderAction::kLookUp, 5091});
    entries.push_back({ReaderAction::kCopy, 5087});
  }
  ReaderView* view = m_documentView;
  const bool linking = view != nullptr && view->Annotations().HasLinkSource();
  if (view != nullptr && view->Session().GetAnnotationFile() != nullptr && start != end) {
    entries.push_back({ReaderAction::kHighlight, 5086});
    // The types found in the range are a set of bits, so a highlight is recognised among other
    // annotations.
    if ((view->Annotations().GetTypesAt(start, end) & kHighlight) != 0) {
      entries.push_back({ReaderAction::kDeleteHighlight, 5088});
    }
    entries.push_back({ReaderAction::kAddNote, 5084});
    entries.push_back({ReaderAction::kModify, 5090});
    entries.push_back({ReaderAction::kToggleBookmark, PageHasBookmark() ? 5227u : 5002u});
    entries.push_back({ReaderAction::kAddDrawing, 5003});
    // A link in progress swaps the entry that starts one for the entry that ends it. The latter
    // stands outside this block because a target may be an empty range.
    if (!linking) {
      entries.push_back({ReaderAction::kAddLink, 5093});
    }
  }
  if (linking) {
    entries.push_back({ReaderAction::kSetLinkTarget, 5094});
  }
  StringSlice picture;
  if (view != nullptr && view->Areas().GetFocusedPictureUrl(picture)) {
    entries.push_back({ReaderAction::kImageMode, 5089});
  }
  return entries;
}

// Finds the range, lets the reader edit the text and passes both to StoreAnnotation as a new
// annotation. Giving up in the editor stores nothing.
void ReaderController::EditAnnotationAtSelection(std::uint32_t kind) {
  ReaderView* view = m_documentView;
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  std::u16string text;
  if (view == nullptr || !view->Selection().Get(start, end, text)) {
    return;
  }
  // Without a range just a note goes on, placed at the top of the page: a page that starts at 1200
  // gives the range 1200 to 1250. No page, or a negative start, ends the call.
  if (start == end) {
    if (kind != kNote) {
      return;
    }
    const std::int32_t pageStart =
        view->GetPageContent() != nullptr ? view->GetPageContent()->GetPageStart() : -1;
    if (pageStart < 0) {
      return;
    }
    start = static_cast<std::uint32_t>(pageStart);
    end = start + kNoteSpan;
  }
  std::u16string collected;
  std::uint32_t linkWord = kNoAnnotation;
  std::u16string linkUrl;
  const bool found = view->Annotations().GetTextAt(kind, start, end, collected, linkWord, linkUrl);
  // An earlier modification of the same range is edited further instead of the selected text. For
  // other kinds the text found is not used.
  if (kind == kModification && found && !collected.empty()) {
    text = collected;
  }
  // A highlight has no text of its own to edit, so it is stored at once.
  if (kind != kHighlight && !EditAnnotationText(kind, text)) {
    return;
  }
  StoreAnnotation(kind, text, kNoAnnotation, start, end);
}

void ReaderController::EditAnnotationAtPosition(std::uint32_t kind) {
  ReaderView* view = m_documentView;
  if (view == nullptr) {
    return;
  }
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  std::u16string text;
  const PageContent* page = view->GetPageContent();
  // The kind decides where the range comes from. Both kinds passed in this file, note and
  // modification, are selection kinds; a kind outside the mask, such as the bookmark, takes the
  // page's range.
  const bool ranged = (kind & kSelectionKinds) != 0 ? view->Selection().Get(start, end, text)
                                                    : page != nullptr && page->GetPageRange(start, end);
  if (!ranged || start == end) {
    return;
  }
  const std::uint32_t id = view->Annotations().FindAt(start, end, kind);
  if (id != kNoAnnotation) {
    EditAnnotation(id);
  }
}

// Kind, text and range all come from the annotation file, so the current selection plays no part.
// The stored range is handed on, and the id makes StoreAnnotation change this entry instead of
// creating another.
void ReaderController::EditAnnotation(std::uint32_t id) {
  AnnotationFile* file = m_documentView != nullptr ? m_documentView->Session().GetAnnotationFile() : nullptr;
  BookmarkFields fields;
  if (file == nullptr || file->GetBookmarkFields(id, fields) != StoreStatus::kDone) {
    return;
  }
  const std::uint32_t kind = file->GetBookmarkFlags(id);
  std::u16string text;
  (void)file->GetBookmarkText(id, BookmarkSlot::kNote, text);
  if (EditAnnotationText(kind, text)) {
    StoreAnnotation(kind, text, id, fields.start, fields.end);
  }
}

// The id selects the path: kNoAnnotation creates, any other id changes that entry. Empty text
// means removal on both paths, except for a new highlight, which needs no text.
void ReaderController::StoreAnnotation(std::uint32_t kind, const std::u16string& text, std::uint32_t id,
                                       std::uint32_t start, std::uint32_t end) {
  ReaderView* view = m_documentView;
  if (view == nullptr) {
    return;
  }
  if (id == kNoAnnotation) {
    if (text.empty() && kind != kHighlight) {
      view->Annotations().DeleteAt(kind, start, end, kNoAnnotation);
      return;
    }
    std::uint32_t style = 0;
    if (kind == kHighlight && m_settings != nullptr) {
      // The colour fills the upper three bytes and the style number the lowest: 0xFFFF00 with 15
      // gives 0xFFFF000F. Without settings the style stays 0.
      style = (m_settings->GetHighlightColor() & 0xFFFFFF) << 8 | kHighlightStyle;
    } else if (kind == kModification && m_settings != nullptr) {
      style = (m_settings->GetModifyColor() & 0xFFFFFF) << 8 | kModificationStyle;
    } else if (kind == kNote) {
      style = kNoteStyle;
    }
    std::uint32_t index = kNoAnnotation;
    // The selection is cleared after success, so a failed attempt leaves it in place.
    if (view->Annotations().Create(start, end, text, {}, style, kind, kNoAnnotation, {}, index)) {
      view->Selection().ClearAndRepaint();
    }
    return;
  }
  if (text.empty()) {
    (void)view->Annotations().DeleteWithLink(id);
    view->Selection().ClearAndRepaint();
    return;
  }
  AnnotationFile* file = view->Session().GetAnnotationFile();
  std::u16string old;
  // Unchanged text ends the call without a write or a notice to the view. If the old text cannot
  // be read it does not count as unchanged, and the new text is written.
  if (file == nullptr || (file->GetBookmarkText(id, BookmarkSlot::kNote, old) == StoreStatus::kDone && old == text)) {
    return;
  }
  // The view hears of the change once the file has taken the text; a failed write brings no
  // notice.
  if (file->SetBookmarkText(id, BookmarkSlot::kNote, text) == StoreStatus::kDone) {
    (void)file->Flush();
    view->NotifyAnnotationChanged(id, false);
  }
}

}  // namespace nubrio
