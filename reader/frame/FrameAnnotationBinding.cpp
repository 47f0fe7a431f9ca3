/*
 * Passes the annotation list's requests on to the reader frame and its current document view. The
 * view is fetched anew for each request and not kept, so the list follows whichever document the
 * frame shows. Without a view, lookups and changes report failure and moves do nothing. Deletion
 * goes through the view, while note text is written straight to its annotation file.
 */
#include "reader/frame/FrameAnnotationBinding.h"

#include "book/sidefile/AnnotationFile.h"
#include "core/text/StringSlice.h"
#include "library/LibraryText.h"
#include "library/ReaderSettings.h"
#include "reader/frame/ReaderFrame.h"
#include "reader/view/PageContent.h"
#include "reader/view/ReaderView.h"

namespace nubrio {

namespace {

constexpr std::int32_t kConfirmDeletionTitle = 5362;
constexpr std::uint32_t kConfirmDeletionText = 5361;

}  // namespace

AnnotationFile* FrameAnnotationBinding::GetAnnotationFile() {
  ReaderView* view = m_frame.GetDocumentView();
  return view != nullptr ? view->Session().GetAnnotationFile() : nullptr;
}

bool FrameAnnotationBinding::GetPageOfPosition(std::uint32_t position, std::uint32_t& page) {
  ReaderView* view = m_frame.GetDocumentView();
  PageContent* content = view != nullptr ? view->GetPageContent() : nullptr;
  if (content == nullptr) {
    return false;
  }
  page = content->GetPageOfPosition(position);
  // Both 0 and 0xFFFFFFFF count as no page. The value is stored in page even then, so callers must
  // go by the result.
  return page != 0 && page != 0xFFFFFFFF;
}

bool FrameAnnotationBinding::DeleteAnnotation(std::uint32_t key) {
  ReaderView* view = m_frame.GetDocumentView();
  return view != nullptr && view->Annotations().DeleteWithLink(key);
}

bool FrameAnnotationBinding::SetAnnotationText(std::uint32_t key, std::u16string_view text) {
  if (text.empty()) {
    return DeleteAnnotation(key);
  }
  AnnotationFile* file = GetAnnotationFile();
  if (file == nullptr) {
    return false;
  }
  std::u16string stored;
  // Text that is already stored counts as success and spares a write to the file.
  if (file->GetBookmarkText(key, BookmarkSlot::kNote, stored) == StoreStatus::kDone && stored == text) {
    return true;
  }
  // The file is flushed only after the text was accepted; success needs both.
  return file->SetBookmarkText(key, BookmarkSlot::kNote, text) == StoreStatus::kDone && file->Flush();
}

void FrameAnnotationBinding::GoToAnnotation(std::uint32_t key) {
  if (ReaderView* view = m_frame.GetDocumentView()) {
    (void)view->Navigation().GoToAnnotation(nullptr, key, true);
  }
}

bool FrameAnnotationBinding::ConfirmAnnotationDeletion() {
  const std::u16string text = LoadLibraryString(kConfirmDeletionText);
  return m_frame.MessageBox(kConfirmDeletionTitle, StringSlice(text), MessageBoxStyle::kQuestion);
}

bool FrameAnnotationBinding::EditAnnotationText(std::uint32_t flags, std::u16string& text) {
  // The record's flags (2 note, 16 modification, 32 link) name the
  // dialog's kind as they are.
  return m_frame.EditAnnotationText(flags, text);
}

// Drawings and other annotations are treated alike: the frame is told that its view changed.
void FrameAnnotationBinding::OnAnnotationOpened(bool /*drawing*/) { m_frame.OnViewChanged(); }

void FrameAnnotationBinding::CloseAnnotationList() {
  // The back action runs first, so the frame is notified once the list has been left.
  m_frame.ExecuteAction(ReaderAction::kBack);
  m_frame.OnViewChanged();
}

bool FrameAnnotationBinding::RunOptionsFromList(bool fullScreen) {
  return m_frame.RunOptionsSheet(true, fullScreen);
}

void FrameAnnotationBinding::KeepStatusBarChoice(bool shown) {
  if (ReaderSettings* settings = m_frame.GetSettings()) {
    settings->Options().captionBar = shown ? 1 : 0;
  }
}

void FrameAnnotationBinding::ToggleFullScreenFromList() {
  // The list's toggle asks for the change not to be stored in the settings.
  m_frame.ToggleFullScreen({.storeInSettings = false, .activate = true});
}

}  // namespace nubrio
