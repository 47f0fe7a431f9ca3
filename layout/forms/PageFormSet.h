#pragma once

// The forms of the document a view shows: every document view owns one
// set. It makes the forms as the layout meets their controls, keeps the
// saved states of forms not on screen, orders a page's areas for focus
// moves, and lets scripts reach forms by name ("document.NAME").

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "book/index/IndexPosition.h"
#include "core/containers/RefCounted.h"
#include "core/stream/ByteStream.h"
#include "layout/flow/FormHook.h"
#include "layout/forms/PageForm.h"
#include "script/objects/ScriptObject.h"

namespace nubrio {

class BookIndexTable;
class ContainerView;
class Document;
class FormOwner;
class IndexReader;
class LogDatabase;
class Theme;
class TimerList;

class PageFormSet final : public ScriptObject, public FormHook {
 public:
  PageFormSet();
  ~PageFormSet() override;
  PageFormSet(const PageFormSet&) = delete;
  PageFormSet& operator=(const PageFormSet&) = delete;

  void SetOwner(FormOwner* owner) { m_owner = owner; }
  [[nodiscard]] FormOwner* GetOwner() const { return m_owner; }
  void SetLogDatabase(LogDatabase* log) { m_log = log; }
  [[nodiscard]] LogDatabase* GetLogDatabase() const { return m_log; }
  // The page view the controls stand in (not owned); the forms that had
  // the old one forget it.
  void SetListener(ContainerView* listener);
  [[nodiscard]] const Theme* GetTheme() const;
  [[nodiscard]] TimerList* GetTimerList() const;
  // A string of the program's tables in the user's language.
  [[nodiscard]] std::u16string LoadString(std::uint32_t id) const;

  [[nodiscard]] PageForm* FindForm(std::u16string_view name);
  // The form of a FORM tag: by name, or, without one, by the tag's
  // position. tag is the FORM tag (read for a new form).
  [[nodiscard]] PageForm* FindOrCreateForm(TagSource& tag, std::u16string_view name, std::uint32_t position,
                                           std::int32_t pass);
  [[nodiscard]] const std::vector<std::unique_ptr<PageForm>>& GetForms() const { return m_forms; }
  // Pass 0 removes every form and lets the document and its forms table
  // go; another pass removes the forms it made unless they persist.
  void RemoveForms(std::int32_t pass);

  // The document the forms belong to (counted), with its forms table when
  // it is a book that has one.
  void AttachDocument(Document* document);
  // The forms table read from an index that is not a document's (not
  // owned; it must outlive its use here).
  void SetFormsIndex(IndexReader* index) { m_formsIndex = index; }
  [[nodiscard]] bool HasFormsTable() const { return m_formsIndex != nullptr; }
  // A book's form of the control at the position: a form whose range holds
  // it, else the form the table links the position to. Null without a
  // forms table.
  [[nodiscard]] PageForm* FormAtPosition(std::uint32_t position, std::int32_t pass);
  // The form of a table entry (first following its link when asked): the
  // form of that name when there is one, else made from the entry.
  [[nodiscard]] PageForm* CreateFormFromTable(IndexPosition entry, bool followLink);
  // Controls that stand in for fields no page shows: one the forms table
  // records ("FORM.FIELD"), or a stored field of the kind and value the
  // control that went had. The form holds them; out is not a new
  // reference.
  [[nodiscard]] bool CreateSubstituteFromTable(PageForm& form, std::u16string_view field, FormControl*& out);
  [[nodiscard]] bool CreateSubstituteWithValue(PageForm& form, std::u16string_view field, FormFieldKind kind,
                                               std::int32_t id, FormControl*& out);
  // The document is a place inside a book, whose dropped controls always
  // leave a substitute.
  [[nodiscard]] bool IsBookPlace() const;

  // The set's state: the changed persistent forms and the saved states not
  // used yet; with release the forms go.
  [[nodiscard]] bool SaveState(ByteStream& stream, bool release);
  // Refuses counts and blocks the bytes cannot hold; on failure no saved
  // state is kept.
  [[nodiscard]] bool RestoreState(ByteStream& stream);
  [[nodiscard]] std::uint32_t CountSavedStates() const { return static_cast<std::uint32_t>(m_saved.size()); }

  void SortAreasByFocusOrder(ObjectPagedArray<ClickArea>& areas);
  void RunControlScript(FormControl& control, const std::u16string& script);
  [[nodiscard]] bool EvaluateScript(const std::u16string& script, StringSlice& result);

  // FormHook
  [[nodiscard]] bool CreateControl(ItemSource& source, const OpenTagStack& styles, std::uint32_t position,
                                   std::uint32_t pass, DrawingSurface* surface, const FontDescriptor& font,
                                   FormControlMade& out) override;
  void OrderAreas(ObjectPagedArray<ClickArea>& areas) override { SortAreasByFocusOrder(areas); }

  // Script face: forms by name.
  ScriptErrorCode ResolveMember(const ScriptName& name, MemberRef& reference, bool create) override;

 private:
  struct SavedState {
    std::u16string name;
    std::unique_ptr<ByteStream> state;
  };

  void ApplySavedState(PageForm& form);

  FormOwner* m_owner = nullptr;
  RefPtr<Document> m_document;
  RefPtr<BookIndexTable> m_formsTable;
  IndexReader* m_formsIndex = nullptr;
  LogDatabase* m_log = nullptr;
  ContainerView* m_listener = nullptr;
  std::vector<std::unique_ptr<PageForm>> m_forms;
  std::vector<SavedState> m_saved;
};

}  // namespace nubrio
