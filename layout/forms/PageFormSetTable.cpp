// The forms of a book: its forms table gives the form of a control by the
// control's position, forms by name, and the fields that stand in for
// controls no page shows.
#include <memory>
#include <new>
#include <string>

#include "book/document/BookIndexTable.h"
#include "book/document/Document.h"
#include "layout/forms/FormTable.h"
#include "layout/forms/PageFormSet.h"
#include "layout/forms/StoredFieldControl.h"

namespace nubrio {
namespace {

constexpr std::u16string_view kFormsTable = u"special_table=forms";

// Takes the new control's first reference over once the form holds it.
bool AttachOwned(PageForm& form, StoredFieldControl* control, std::u16string_view field, std::int32_t id,
                 FormControl*& out) {
  RefPtr<FormControl> made;
  made.Adopt(control);
  // The local reference holds the control's first count. If the form refuses the control, leaving
  // here drops that count, and out keeps the null the callers wrote before. On success out is a
  // plain pointer that adds no reference.
  if (!form.AttachControl(*control, field, id, true)) {
    return false;
  }
  out = control;
  return true;
}

}  // namespace

// m_formsIndex is a plain pointer to what m_formsTable holds, so it is cleared before the table is
// released. With a null document it stays null, and the table lookups below then return null or
// false.
void PageFormSet::AttachDocument(Document* document) {
  m_formsIndex = nullptr;
  m_formsTable.Reset();
  m_document = RefPtr<Document>(document);
  if (document == nullptr) {
    return;
  }
  m_formsTable = BookIndexTable::FromTable(document->OpenResourceByName(StringSlice(kFormsTable)));
  m_formsIndex = m_formsTable.Get();
}

bool PageFormSet::IsBookPlace() const {
  return m_document && m_document->GetUrl().GetKind() == UrlKind::kBookLink;
}

// A form covers its start up to, but not including, its end: one from 100 to 200 answers for 199
// and not for 200. Forms already made are tried first, then the table is asked with the position
// in decimal, 1234 as the text "1234". A form found in the set whose pass is still -1 takes the
// caller's pass.
PageForm* PageFormSet::FormAtPosition(std::uint32_t position, std::int32_t pass) {
  if (m_formsIndex == nullptr) {
    return nullptr;
  }
  for (const auto& form : m_forms) {
    if (form->GetStart() <= position && position < form->GetEnd()) {
      if (form->GetPass() == -1) {
        form->SetPass(pass);
      }
      return form.get();
    }
  }
  IndexPosition entry;
  const std::string digits = std::to_string(position);
  if (!FormTable(*m_formsIndex).Find(std::u16string(digits.begin(), digits.end()), entry)) {
    return nullptr;
  }
  return CreateFormFromTable(entry, true);
}

PageForm* PageFormSet::CreateFormFromTable(IndexPosition entry, bool followLink) {
  if (m_formsIndex == nullptr) {
    return nullptr;
  }
  FormTable table(*m_formsIndex);
  FormTableEntry read;
  if ((followLink && !table.FollowLink(entry)) || !table.ReadForm(entry, read)) {
    return nullptr;
  }
  // Different entries may name the same form, so a name already in the set gives back that object
  // instead of adding a second one.
  if (PageForm* existing = FindForm(read.name)) {
    return existing;
  }
  auto* made = new (std::nothrow) PageForm(*this);
  if (made == nullptr) {
    return nullptr;
  }
  std::unique_ptr<PageForm> form(made);
  if (!form->ReadFromEntry(read)) {
    return nullptr;
  }
  // The move hands over ownership but leaves the object where it is, so made stays valid for the
  // two lines below.
  m_forms.push_back(std::move(form));
  ApplySavedState(*made);
  return made;
}

bool PageFormSet::CreateSubstituteFromTable(PageForm& form, std::u16string_view field, FormControl*& out) {
  out = nullptr;
  if (m_formsIndex == nullptr) {
    return false;
  }
  // Fields are keyed by form and field name: form order with field city gives order.city.
  std::u16string key = form.GetName();
  key += u'.';
  key += field;
  FormTable table(*m_formsIndex);
  IndexPosition entry;
  FieldTableEntry read;
  if (!table.Find(key, entry) || !table.ReadField(entry, read)) {
    return false;
  }
  auto* control = new (std::nothrow) StoredFieldControl();
  if (control == nullptr) {
    return false;
  }
  if (!control->FillFromEntry(read)) {
    control->Release();
    return false;
  }
  return AttachOwned(form, control, field, read.id, out);
}

// This reads no table, so it also works when the set has no forms index.
bool PageFormSet::CreateSubstituteWithValue(PageForm& form, std::u16string_view field, FormFieldKind kind,
                                            std::int32_t id, FormControl*& out) {
  out = nullptr;
  auto* control = new (std::nothrow) StoredFieldControl();
  if (control == nullptr) {
    return false;
  }
  if (!control->SetKind(static_cast<std::uint32_t>(kind))) {
    control->Release();
    return false;
  }
  // The new control's value becomes the field's default when it attaches:
  // it starts from that default so that a reset still finds it.
  if (const FormField* known = form.FindField(id, field)) {
    (void)control->SetValueText(known->defaultValue);
  }
  return AttachOwned(form, control, field, id, out);
}

}  // namespace nubrio
