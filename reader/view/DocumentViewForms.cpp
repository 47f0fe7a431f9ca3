// The document view's forms: the set that holds the shown document's
// forms, what its forms ask of the view (scripts, navigation, messages),
// and their state kept in the book's annotation file.
#include "book/document/DocumentManager.h"
#include "book/sidefile/AnnotationFile.h"
#include "core/stream/ByteStream.h"
#include "layout/flow/Paginator.h"
#include "layout/forms/FormControl.h"
#include "layout/forms/FormOwner.h"
#include "reader/app/ReaderTheme.h"
#include "reader/frame/ReaderFrame.h"
#include "reader/view/DocumentView.h"
#include "reader/view/PageContent.h"

namespace nubrio {
namespace {

const ReaderTheme& FormTheme() {
  static const ReaderTheme theme;
  return theme;
}

// The owner keeps nothing but a reference to the view, so the frame, its timers and the open
// document are looked up at each call, and a frame that comes or goes later is seen. GetFormSet
// makes it, and the view holds it beside the set.
class DocumentFormOwner final : public FormOwner {
 public:
  explicit DocumentFormOwner(DocumentView& view) : m_view(view) {}

  bool RunFormScript(ScriptObject* thisObject, const StringSlice& script, const Point* point,
                     StringSlice* result) override {
    return m_view.Scripts().RunWidgetEvent(thisObject, script, point, result);
  }
  bool NavigateTo(const StringSlice& url) override { return m_view.Navigate(url, false); }
  void ShowFormMessage(std::uint32_t titleId, std::uint32_t textId) override {
    if (ReaderFrame* frame = m_view.GetReaderFrame()) {
      (void)frame->ShowMessage(static_cast<std::int32_t>(titleId), textId, MessageBoxStyle::kInformation);
    }
  }
  // Null while the view stands in no frame, so a caller has to do without timers then.
  TimerList* GetTimerList() override {
    ReaderFrame* frame = m_view.GetReaderFrame();
    return frame != nullptr ? &frame->GetTimers() : nullptr;
  }
  const Theme* GetTheme() override { return &FormTheme(); }
  Document* GetFormDocument() override { return m_view.GetOpenDocument(); }

 private:
  DocumentView& m_view;
};

// Inline objects that are not form controls fail the cast and are passed over.
bool SendLoad(Paginator& /*paginator*/, InlineDrawable& object, void* /*context*/) {
  if (auto* control = dynamic_cast<FormControl*>(&object)) {
    control->RaiseEvent(ControlEvent::kLoad);
  }
  return true;
}

}  // namespace

// Raises the load event of the form controls on the shown page, once for each page start: a
// repaint of the same page finds the start it noted and returns. Nothing is noted while another
// content is shown in place of the book text.
void DocumentView::NotifyPageItems() {
  Paginator* paginator = m_pageContent != nullptr ? m_pageContent->GetPagePaginator() : nullptr;
  if (paginator == nullptr || m_content != m_pageContent.get()) {
    return;
  }
  const std::uint32_t start = paginator->GetPageStartPosition();
  if (start == m_notifiedPageStart) {
    return;
  }
  // The start is noted before the walk, so a call for the same page made from inside a load event
  // ends at the comparison above.
  m_notifiedPageStart = start;
  if (m_notifyingPageItems) {
    return;
  }
  // A load event can run a script that moves the view and comes back here. The flag keeps a second
  // walk from starting inside the first.
  m_notifyingPageItems = true;
  (void)paginator->ForEachInlineObject(SendLoad, nullptr);
  m_notifyingPageItems = false;
}

// The set and its owner are made at the first call and kept. The log database is set at every
// call, so a set made before the view had a manager gets it later.
PageFormSet& DocumentView::GetFormSet() {
  if (!m_formSet) {
    m_formOwner = std::make_unique<DocumentFormOwner>(*this);
    m_formSet = std::make_unique<PageFormSet>();
    m_formSet->SetOwner(m_formOwner.get());
  }
  m_formSet->SetLogDatabase(m_manager != nullptr ? m_manager->GetLogDatabase() : nullptr);
  return *m_formSet;
}

// A view whose form set was never asked for has no state to save; the answer is then false, and no
// set is made for it.
bool DocumentView::SaveFormState(ByteStream& stream, bool closing) {
  return m_formSet != nullptr && m_formSet->SaveState(stream, closing);
}

bool DocumentView::RestoreFormState() {
  PageFormSet& forms = GetFormSet();
  // The open document's forms belong to this view's set, with a book's
  // forms table.
  forms.AttachDocument(m_document.Get());
  AnnotationFile* file = m_annotationFile.Get();
  if (file == nullptr) {
    return true;
  }
  ByteStream state;
  // Only a state of whole 4-byte units is read: 12 bytes pass, while 10 bytes or none are refused
  // before the forms see them.
  if (file->GetViewState(state) != StoreStatus::kDone || state.Size() == 0 || state.Size() % 4 != 0) {
    return false;
  }
  state.SetPosition(0);
  return forms.RestoreState(state);
}

}  // namespace nubrio
