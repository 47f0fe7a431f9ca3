// The document view's forms: the set that holds the shown document's
// forms, what its forms ask of the view (scripts, navigation, messages),
// and their state kept in the book's annotation file.
#include "reader/view/PageForms.h"

#include "book/document/DocumentManager.h"
#include "book/sidefile/AnnotationFile.h"
#include "core/stream/ByteStream.h"
#include "layout/flow/Paginator.h"
#include "layout/forms/FormControl.h"
#include "layout/forms/FormOwner.h"
#include "layout/forms/PageFormSet.h"
#include "library/ReaderTheme.h"
#include "reader/view/PageActivity.h"
#include "reader/view/PageContent.h"
#include "reader/view/PlaceMoves.h"
#include "reader/view/ReaderMessages.h"
#include "reader/view/ShownPage.h"
#include "reader/view/ViewServices.h"
#include "reader/view/ViewSurroundings.h"

namespace nubrio {
namespace {

// The theme is built on the first call and lives until the program ends, so the pointer GetTheme
// hands out never dangles.
const ReaderTheme& FormTheme() {
  static const ReaderTheme theme;
  return theme;
}

// Holds only references, so the view and its parts must outlive it. Services and the open document
// are looked up at each call, so an answer follows a change of document without the owner being
// made again.
class DocumentFormOwner final : public FormOwner {
 public:
  DocumentFormOwner(ViewSurroundings& view,
                    ShownPage& shown,
                    PlaceMoves& moves,
                    PageActivity& activity)
      : m_view(view),
        m_shown(shown),
        m_moves(moves),
        m_activity(activity) {}

  bool RunFormScript(ScriptObject* thisObject, const StringSlice& script, const Point* /*point*/,
                     StringSlice* result) override {
    return m_activity.RunWidgetEvent(thisObject, script, result);
  }
  bool NavigateTo(const StringSlice& url) override { return m_moves.Navigate(url, false); }
  void ShowFormMessage(std::uint32_t titleId, std::uint32_t textId) override {
    if (ReaderMessages* messages = m_view.Services().messages) {
      (void)messages->AskUserById(static_cast<std::int32_t>(titleId), textId, MessageBoxStyle::kInformation);
    }
  }
  TimerList* GetTimerList() override { return m_view.Services().timers; }
  const Theme* GetTheme() override { return &FormTheme(); }
  Document* GetFormDocument() override { return m_shown.GetOpenDocument(); }

 private:
  ViewSurroundings& m_view;
  ShownPage& m_shown;
  PlaceMoves& m_moves;
  PageActivity& m_activity;
};

// Inline objects that are not form controls are passed over; the answer is true for either kind.
bool SendLoad(Paginator& /*paginator*/, InlineDrawable& object, void* /*context*/) {
  if (auto* control = dynamic_cast<FormControl*>(&object)) {
    control->RaiseEvent(ControlEvent::kLoad);
  }
  return true;
}

}  // namespace

PageForms::PageForms(ViewSurroundings& view,
                     ShownPage& shown,
                     PlaceMoves& moves,
                     PageActivity& activity)
    : m_view(view),
      m_shown(shown),
      m_moves(moves),
      m_activity(activity) {}

PageForms::~PageForms() = default;

// The start position tells a newly shown page from a repaint. Nothing is recorded while the page
// content is not the current content, so its controls still hear of the page once it is.
void PageForms::NotifyPageItems() {
  PageContent* page = m_shown.GetPageContent();
  Paginator* paginator = page != nullptr ? page->GetPagePaginator() : nullptr;
  if (paginator == nullptr || m_shown.GetCurrentContent() != page) {
    return;
  }
  const std::uint32_t start = paginator->GetPageStartPosition();
  if (start == m_notifiedPageStart) {
    return;
  }
  // Recorded before the m_notifying check, so that a page shown by a handler counts as told. If a
  // handler on the page at 500 turns to 900, the inner call stores 900 and returns; a later
  // repaint at 900 finds the same start and sends nothing.
  m_notifiedPageStart = start;
  if (m_notifying) {
    return;
  }
  m_notifying = true;
  (void)paginator->ForEachInlineObject(SendLoad, nullptr);
  m_notifying = false;
}

PageFormSet& PageForms::Set() {
  // The set gets a bare pointer to the owner, so the owner is made first; declared before m_set in
  // the class, it is also destroyed after it.
  if (!m_set) {
    m_owner = std::make_unique<DocumentFormOwner>(m_view, m_shown, m_moves, m_activity);
    m_set = std::make_unique<PageFormSet>();
    m_set->SetOwner(m_owner.get());
  }
  // Asked again on every call, since the set outlives a single use; without a manager the set's
  // database is cleared to null.
  DocumentManager* manager = m_view.GetDocumentManager();
  m_set->SetLogDatabase(manager != nullptr ? manager->GetLogDatabase() : nullptr);
  return *m_set;
}

// Does not go through Set(), so saving never makes a set just to find it empty.
bool PageForms::SaveState(ByteStream& stream, bool closing) {
  return m_set != nullptr && m_set->SaveState(stream, closing);
}

bool PageForms::RestoreState() {
  PageFormSet& forms = Set();
  // The open document's forms belong to this view's set, with a book's
  // forms table.
  forms.AttachDocument(m_shown.GetOpenDocument());
  AnnotationFile* file = m_shown.GetAnnotationFile();
  // The forms are already attached here, so a missing file or a failed read below still leaves the
  // document with working forms.
  if (file == nullptr) {
    return true;
  }
  ByteStream state;
  // Only a non-empty state in whole groups of 4 bytes is read: 12 bytes pass, 10 or 0 do not.
  if (file->GetViewState(state) != StoreStatus::kDone || state.Size() == 0 || state.Size() % 4 != 0) {
    return false;
  }
  state.SetPosition(0);
  return forms.RestoreState(state);
}

void PageForms::RemoveForms() {
  // The set object itself stays, ready for the next document's forms.
  if (m_set != nullptr) {
    m_set->RemoveForms(0);
  }
}

}  // namespace nubrio
