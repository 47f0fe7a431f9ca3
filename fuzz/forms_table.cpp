// Any bytes as a book's forms table: records framed as [u16 size][bytes]...,
// the index opened at record 0, every entry read as a form and as a field,
// forms made from entries (following links or not) and by position, and
// the fields of each form's entries made into substitutes and sent. A
// field's text form must read back into a stored field of its kind.
#include <cstdint>
#include <string>

#include "book/index/IndexReader.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzRecords.h"
#include "layout/forms/FormOwner.h"
#include "layout/forms/FormTable.h"
#include "layout/forms/PageFormSet.h"
#include "layout/forms/StoredFieldControl.h"

namespace {

using nubrio::fuzz::Check;

// Entries walked per input, and forms whose fields are tried.
constexpr uint32_t kEntryBudget = 64;
constexpr uint32_t kFormBudget = 8;

class QuietOwner final : public nubrio::FormOwner {
 public:
  bool RunFormScript(nubrio::ScriptObject* /*thisObject*/, const nubrio::StringSlice& /*script*/,
                     const nubrio::Point* /*point*/, nubrio::StringSlice* /*result*/) override {
    return true;
  }
  bool NavigateTo(const nubrio::StringSlice& /*url*/) override { return true; }
  void ShowFormMessage(std::uint32_t /*title*/, std::uint32_t /*text*/) override {}
};

void ReadAsField(nubrio::IndexReader& reader, const nubrio::IndexPosition& at) {
  nubrio::FieldTableEntry entry;
  if (!nubrio::FormTable(reader).ReadField(at, entry)) return;
  Check(entry.kind >= 2 && entry.kind <= 14);
  nubrio::RefPtr<nubrio::StoredFieldControl> stored;
  stored.Adopt(new nubrio::StoredFieldControl());
  Check(stored->FillFromIndexEntry(reader, at));
  std::u16string text;
  if (!stored->GetValueText(text)) return;
  nubrio::RefPtr<nubrio::StoredFieldControl> again;
  again.Adopt(new nubrio::StoredFieldControl());
  Check(again->SetKind(entry.kind));
  if (again->SetValueText(text)) {
    std::u16string back;
    Check(again->GetValueText(back) && back == text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace nubrio;
  auto database = fuzz::DatabaseOfFramedRecords({data, size}, {}, {});
  IndexReader reader;
  if (!database || !reader.Open(*database, 0)) return 0;
  QuietOwner owner;
  PageFormSet set;
  set.SetOwner(&owner);
  set.SetFormsIndex(&reader);
  IndexPosition at;
  for (uint32_t step = 0; step < kEntryBudget && reader.MovePosition(at, 1) == 0; ++step) {
    FormTableEntry form;
    (void)FormTable(reader).ReadForm(at, form);
    ReadAsField(reader, at);
    (void)set.CreateFormFromTable(at, step % 2 == 0);
    if (form.start < form.end) (void)set.FormAtPosition(form.start, 1);
    (void)set.FormAtPosition(step, 1);
  }
  // Each form's fields are the entries keyed "FORM.NAME"; their names are
  // tried from every key that has the form's name before a dot.
  uint32_t forms = 0;
  for (const auto& form : set.GetForms()) {
    if (++forms > kFormBudget) break;
    IndexPosition key;
    for (uint32_t step = 0; step < kEntryBudget && reader.MovePosition(key, 1) == 0; ++step) {
      StringSlice text;
      if (!reader.GetKeyText(key, text, false)) continue;
      const std::u16string_view view = text.View();
      const std::u16string& name = form->GetName();
      if (view.size() <= name.size() || view.substr(0, name.size()) != name || view[name.size()] != u'.') continue;
      const std::u16string field(view.substr(name.size() + 1));
      FormControl* control = nullptr;
      if (set.CreateSubstituteFromTable(*form, field, control)) Check(control != nullptr);
    }
    (void)form->Send();
  }
  set.RemoveForms(0);
  Check(set.GetForms().empty() && !set.HasFormsTable());
  return 0;
}
