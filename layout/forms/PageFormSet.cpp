/*
 * Keeps a document's forms and ties the controls met during layout to them. CreateControl picks or
 * makes the form, lets it build the control, then measures the control for the layout. A form made
 * from its tag takes back the saved state of its name, which is then dropped. RestoreState fills
 * that store after trying each block on a throwaway form, and SaveState writes the changed
 * persistent forms together with the states still waiting. Theme, timers and scripts come through
 * m_owner; without one, the lookups give null and scripts do not run.
 */
#include "layout/forms/PageFormSet.h"

#include <algorithm>
#include <numeric>

#include "book/document/BookIndexTable.h"
#include "book/document/Document.h"
#include "core/encoding/LanguageTable.h"
#include "core/keywords/MarkupName.h"
#include "core/stream/StreamStringPool.h"
#include "gui/view/ContainerView.h"
#include "layout/forms/FormOwner.h"
#include "layout/forms/FormTable.h"
#include "layout/markup/ClickArea.h"
#include "layout/markup/ItemSource.h"
#include "layout/markup/TagTable.h"
#include "layout/style/OpenTagStack.h"
#include "layout/style/StoredTagView.h"

namespace nubrio {
namespace {

using N = MarkupName;

}  // namespace

PageFormSet::PageFormSet() = default;

PageFormSet::~PageFormSet() {
  // Forms go while the set's other members still exist, because a form works through its reference
  // to the set.
  RemoveForms(0);
  DetachFromValues();
  m_saved.clear();
}

void PageFormSet::SetListener(ContainerView* listener) {
  // Forms that hold a different view are left alone. m_listener changes after the loop, as the
  // comparison needs the old view.
  for (const auto& form : m_forms) {
    if (form->GetListener() == m_listener) {
      form->SetListener(listener);
    }
  }
  m_listener = listener;
}

const Theme* PageFormSet::GetTheme() const { return m_owner != nullptr ? m_owner->GetTheme() : nullptr; }

TimerList* PageFormSet::GetTimerList() const { return m_owner != nullptr ? m_owner->GetTimerList() : nullptr; }

std::u16string PageFormSet::LoadString(std::uint32_t id) const {
  const char16_t* text = GetStringResource(id);
  return text != nullptr ? std::u16string(text) : std::u16string();
}

PageForm* PageFormSet::FindForm(std::u16string_view name) {
  for (const auto& form : m_forms) {
    if (form->GetName() == name) {
      return form.get();
    }
  }
  return nullptr;
}

PageForm* PageFormSet::FindOrCreateForm(TagSource& tag, std::u16string_view name, std::uint32_t position,
                                        std::int32_t pass) {
  for (const auto& form : m_forms) {
    // A form without a name is known by where its tag stands.
    if (form->GetName() == name && (!name.empty() || form->GetStart() == position)) {
      // A form still at pass -1 takes the number of the first pass that meets it. One that has a
      // number keeps it, so removing a later pass does not remove the form.
      if (form->GetPass() == -1) {
        form->SetPass(pass);
      }
      return form.get();
    }
  }
  auto form = std::make_unique<PageForm>(*this);
  form->SetName(name);
  form->ReadFromTag(tag, position);
  form->SetPass(pass);
  PageForm* made = form.get();
  m_forms.push_back(std::move(form));
  // Needs the name set above, by which the state is found. A form already in the set returned
  // earlier and is not restored again.
  ApplySavedState(*made);
  return made;
}

void PageFormSet::RemoveForms(std::int32_t pass) {
  if (pass == 0) {
    m_forms.clear();
    m_formsIndex = nullptr;
    m_formsTable.Reset();
    m_document.Reset();
    return;
  }
  std::vector<std::unique_ptr<PageForm>> kept;
  for (auto& form : m_forms) {
    if (pass != 0 && (form->GetPass() != pass || form->IsPersistent())) {
      if (form->GetPass() == pass) {
        // A persistent form outlives its page, so it lets go of the page's view; CreateControl
        // gives it the current one again.
        form->SetListener(nullptr);
      }
      kept.push_back(std::move(form));
    }
  }
  m_forms = std::move(kept);
}

void PageFormSet::ApplySavedState(PageForm& form) {
  for (auto it = m_saved.begin(); it != m_saved.end(); ++it) {
    if (it->name == form.GetName()) {
      it->state->SetPosition(0);
      (void)form.RestoreState(*it->state);
      // A saved state is used once, and goes even if it could not be restored. The return must
      // follow, as erasing invalidates the iterator.
      m_saved.erase(it);
      return;
    }
  }
}

bool PageFormSet::SaveState(ByteStream& stream, bool release) {
  if (m_forms.empty() && m_saved.empty()) {
    return false;
  }
  const std::uint32_t countAt = stream.Size();
  std::uint32_t count = 0;
  (void)stream.WriteWordsBigEndian(&count, 1);
  for (const auto& form : m_forms) {
    if (form->IsPersistent() && !form->GetName().empty() && !form->IsUnchanged()) {
      if (!form->SaveState(stream, true)) {
        return false;
      }
      ++count;
    }
  }
  if (release) {
    m_forms.clear();
  }
  // States whose forms have not come up since they were restored are written again, so they last
  // through another save.
  for (const SavedState& saved : m_saved) {
    if (!stream.WriteBlock(*saved.state)) {
      return false;
    }
    ++count;
  }
  if (release) {
    m_saved.clear();
  }
  // The count word goes in front, big-endian.
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(count >> 24), static_cast<std::uint8_t>(count >> 16),
                                 static_cast<std::uint8_t>(count >> 8), static_cast<std::uint8_t>(count)};
  // The count is known only now, so the part after its placeholder is copied behind the real
  // count, the stream is cut back and the whole is written again. With countAt 8 and size 100,
  // bytes 12 to 99 are copied, rebuilt holds 92 bytes, and the stream ends at 100 again. Bytes
  // before countAt stay untouched.
  ByteStream rebuilt;
  (void)rebuilt.WriteBytes(bytes, 4);
  for (std::uint32_t i = countAt + 4; i < stream.Size(); ++i) {
    const std::uint8_t byte = stream.ByteAt(i);
    (void)rebuilt.WriteBytes(&byte, 1);
  }
  if (!stream.Resize(countAt)) {
    return false;
  }
  stream.SetPosition(countAt);
  for (std::uint32_t i = 0; i < rebuilt.Size(); ++i) {
    const std::uint8_t byte = rebuilt.ByteAt(i);
    (void)stream.WriteBytes(&byte, 1);
  }
  return stream.IsOk() && rebuilt.IsOk();
}

bool PageFormSet::RestoreState(ByteStream& stream) {
  m_saved.clear();
  std::uint32_t count = 0;
  // The count may be at most a quarter of the bytes left, which also bounds the reserve below:
  // with 11 bytes left, a count of 3 is refused.
  if (!stream.ReadWordsBigEndian(&count, 1) || count > stream.Remaining() / 4) {
    return false;
  }
  std::vector<SavedState> read;
  read.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    SavedState saved;
    saved.state = std::make_unique<ByteStream>();
    StreamStringPool pool;
    pool.Reset(saved.state.get());
    StringSlice name;
    if (!stream.ReadBlock(*saved.state)) {
      return false;
    }
    saved.state->SetPosition(0);
    if (!pool.ReadString(name)) {
      return false;
    }
    saved.name = name.View();
    // A block whose fields do not read whole is refused now, not when its
    // form comes.
    saved.state->SetPosition(0);
    PageForm probe(*this);
    if (!probe.RestoreState(*saved.state)) {
      return false;
    }
    saved.state->SetPosition(0);
    read.push_back(std::move(saved));
  }
  if (!stream.IsOk()) {
    return false;
  }
  // Reached when all blocks have passed, so a failure halfway leaves no partial set behind.
  m_saved = std::move(read);
  return true;
}

void PageFormSet::SortAreasByFocusOrder(ObjectPagedArray<ClickArea>& areas) {
  const std::uint32_t count = areas.Count();
  struct Key {
    std::int32_t group;
    std::int32_t order;
  };
  std::vector<Key> keys(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    keys[i] = Key{0, static_cast<std::int32_t>(i)};
    ClickArea& area = areas.At(i);
    InlineDrawable* element = area.object ? area.object->GetElement() : nullptr;
    // A refused call may already have written to the key, so the default is set again: group 0 and
    // the area's own place.
    if (element != nullptr && !element->GetFocusKey(keys[i].group, keys[i].order)) {
      keys[i] = Key{0, static_cast<std::int32_t>(i)};
    }
  }
  std::vector<std::uint32_t> order(count);
  std::iota(order.begin(), order.end(), 0u);
  // Lower groups come first, then lower orders; equal keys keep their page order. Keys (0,0),
  // (1,1), (0,2) give the order 0, 2, 1.
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return keys[a].group != keys[b].group ? keys[a].group < keys[b].group : keys[a].order < keys[b].order;
  });
  bool same = true;
  for (std::uint32_t i = 0; i < count && same; ++i) {
    same = order[i] == i;
  }
  if (same) {
    return;
  }
  // The areas go through a second array, since moving them within the first would overwrite some
  // not yet moved.
  std::vector<ClickArea> moved(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    moved[i].MoveFrom(areas.At(order[i]));
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    areas.At(i).MoveFrom(moved[i]);
  }
}

void PageFormSet::RunControlScript(FormControl& control, const std::u16string& script) {
  if (m_owner == nullptr) {
    return;
  }
  Point point;
  // Stays null for a control without a view, so the script then gets no point.
  Point* where = nullptr;
  if (View* view = control.GetView()) {
    const Rect& rect = control.GetPlacement();
    view->MapPointToAncestor(point, true, false, view->GetRootView(), Point{rect.x, rect.y}, true);
    where = &point;
  }
  (void)m_owner->RunFormScript(&control, StringSlice(script), where, nullptr);
}

bool PageFormSet::EvaluateScript(const std::u16string& script, StringSlice& result) {
  return m_owner != nullptr && m_owner->RunFormScript(nullptr, StringSlice(script), nullptr, &result);
}

bool PageFormSet::CreateControl(ItemSource& source, const OpenTagStack& styles, std::uint32_t position,
                                std::uint32_t pass, DrawingSurface* surface, const FontDescriptor& font,
                                FormControlMade& out) {
  // A named FORM gives the form; else a book's forms table says which form
  // holds the position; else an unnamed FORM gives one known by where its
  // tag stands.
  const auto formPass = static_cast<std::int32_t>(pass);
  const std::uint32_t record = styles.FindRecord(ToCode(N::Form), true);
  PageForm* form = nullptr;
  StringSlice name;
  if (record != OpenTagStack::kNoRecord) {
    StoredTagView tag(styles, record);
    if (tag.GetAttributeText(ToCode(N::Name), name)) {
      form = FindOrCreateForm(tag, name.View(), styles.RecordPosition(record), formPass);
    }
  }
  if (form == nullptr) {
    form = FormAtPosition(position, formPass);
  }
  if (form == nullptr && record != OpenTagStack::kNoRecord) {
    StoredTagView tag(styles, record);
    form = FindOrCreateForm(tag, u"", styles.RecordPosition(record), formPass);
  }
  if (form == nullptr) {
    (void)source.SkipElement();
    return false;
  }
  // Must come before the control is made, because AttachControl puts the control's view into the
  // form's listener.
  form->SetListener(m_listener);
  RefPtr<FormControl> control;
  control.Adopt(form->CreateControl(source, styles, position));
  if (!control) {
    return false;
  }
  control->SetSurface(surface);
  control->SetFont(font.size, font.face);
  // A control that cannot be measured still belongs to its form and is handed out, with no size.
  if (!control->MeasureControl(out.size, out.baseline)) {
    out.size = Size{};
    out.baseline = 0;
  }
  out.control = RefPtr<InlineDrawable>(control.Get());
  return true;
}

ScriptErrorCode PageFormSet::ResolveMember(const ScriptName& name, MemberRef& reference, bool /*create*/) {
  PageForm* form = FindForm(name.View());
  IndexPosition entry;
  // Lets a script reach a form that no page has made yet, if the forms table names it. A form that
  // is listed but cannot be made is reported as lack of memory, not as an unknown name.
  if (form == nullptr && m_formsIndex != nullptr && FormTable(*m_formsIndex).Find(name.View(), entry)) {
    form = CreateFormFromTable(entry, false);
    if (form == nullptr) {
      return ScriptErrorCode::kNoMemory;
    }
  }
  if (form == nullptr) {
    return ScriptErrorCode::kMemberUnknown;
  }
  reference.object = form;
  reference.index = MemberRef::kNoIndex;
  reference.code = 0;
  return ScriptErrorCode::kNone;
}

}  // namespace nubrio
