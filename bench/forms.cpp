// A page of forms at 240 by 320 pixels, at the test face (argument 0) and
// at DejaVu Sans 12 points, 16 pixels (argument 1): 20 text fields, 10
// check boxes, 5 lists of 50 options and 5 buttons.
//  - BM_FormLayout: the page laid out with its controls made anew;
//  - BM_FormRelayout: laid out again while the form keeps typed values;
//  - BM_FormTyping: a character typed into a field and the field redrawn;
//  - BM_FormSendNavigate: the form's 40 fields sent as a query string.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "book/stream/MemoryTextStream.h"
#include "gui/surface/DrawingSurface.h"
#include "gui/view/KeyEvent.h"
#include "layout/dump/MeasuringSurface.h"
#include "layout/flow/Paginator.h"
#include "layout/forms/FormOwner.h"
#include "layout/forms/PageFormSet.h"
#include "layout/forms/TextInputControl.h"
#include "layout/markup/MarkupReader.h"

namespace {

using namespace nubrio;

// Measures laying out, editing and sending one HTML form. FormText builds the markup; FormPage
// feeds it through a MemoryTextStream and a MarkupReader to a Paginator, whose flow builder
// reaches the PageFormSet through a form hook. Each benchmark makes its own FormPage, checks
// Ready() and then times LayOut, HandleKey or Send. Names count up from 'a' within a kind, giving
// ta to tt, ca to cj and sa to se, and the option values run from 0 to 9 five times in each list.
std::u16string FormText() {
  std::u16string text = u"<html><body><form name=f action=\"page.htm?x=1\">";
  for (int i = 0; i < 20; ++i) {
    text += u"<input name=t" + std::u16string(1, static_cast<char16_t>(u'a' + i)) + u" value=\"v w\">";
  }
  for (int i = 0; i < 10; ++i) {
    text += u"<input type=checkbox checked value=on name=c" + std::u16string(1, static_cast<char16_t>(u'a' + i)) + u">";
  }
  for (int i = 0; i < 5; ++i) {
    text += u"<select name=s" + std::u16string(1, static_cast<char16_t>(u'a' + i)) + u">";
    for (int o = 0; o < 50; ++o) {
      text += u"<option value=" + std::u16string(1, static_cast<char16_t>(u'0' + o % 10)) + u">option";
    }
    text += u"</select>";
  }
  for (int i = 0; i < 5; ++i) {
    text += u"<input type=button value=Button>";
  }
  return text + u"</form></body></html>";
}

// Reports success for a navigation but only adds up the address length, so the page stays as it is
// and the form can be sent again on the next pass.
class CountingOwner final : public FormOwner {
 public:
  bool RunFormScript(ScriptObject*, const StringSlice&, const Point*, StringSlice*) override { return true; }
  bool NavigateTo(const StringSlice& url) override {
    length += url.Length();
    return true;
  }
  void ShowFormMessage(std::uint32_t, std::uint32_t) override {}
  std::uint64_t length = 0;
};

class FormPage {
 public:
  explicit FormPage(bool dejaVu)
      : m_surface(dejaVu ? MeasuringSurface::Faces::kDejaVu : MeasuringSurface::Faces::kTest, 240, 320) {
    // Built once and kept until the process ends, so the view given to AppendPiece stays valid for
    // every page.
    static const std::u16string text = FormText();
    (void)m_stream.AppendPiece(StringSlice(std::u16string_view(text)));
    m_reader = std::make_unique<MarkupReader>(true);
    m_reader->SetSource(&m_stream, 0);
    (void)m_reader->Restart(0, false);
    (void)m_surface.Surface().SetVisible(true);
    m_forms.SetOwner(&m_owner);
    m_forms.SetListener(&m_surface.Surface());
    m_paginator.AttachReader(m_reader.get());
    m_paginator.SetMeasurer(&m_surface.Measurer());
    m_paginator.SetSurface(&m_surface.Surface());
    DisplaySettings settings;
    settings.fontSize = 16;
    m_paginator.SetDisplaySettings(settings);
    (void)m_paginator.SetPageRect(Rect{0, 0, 240, 320});
    // The hook has to be in place before the first layout, since the form set learns of the form's
    // controls through it.
    m_paginator.GetFlowBuilder().SetFormHook(&m_forms);
    // LayOut is not tried when ApplyLayout fails; either failure leaves Ready() false.
    m_ready = m_paginator.ApplyLayout() && LayOut();
  }
  ~FormPage() {
    // The hook and the reader are taken away before the members go, so nothing the paginator does
    // during its own teardown can reach them.
    m_paginator.GetFlowBuilder().SetFormHook(nullptr);
    m_paginator.DetachReader();
  }

  bool LayOut() {
    // Without this the paginator could answer with the page it already has, and the loops would
    // time no layout.
    m_paginator.Invalidate(3);
    if (m_paginator.LayOutCurrentPage() == nullptr) {
      return false;
    }
    m_paginator.ShowCurrentPage();
    (void)m_paginator.PaintCurrentPage();
    // A page without link areas counts as a failure as well, even though it was laid out and
    // shown.
    return m_paginator.Links().GetLinkAreas() != nullptr;
  }
  [[nodiscard]] bool Ready() const { return m_ready; }
  // Needs at least one form: call it after Ready() has answered true, and not between Clear() and
  // the next LayOut().
  PageForm& Form() { return *m_forms.GetForms().front(); }
  PageFormSet& Forms() { return m_forms; }
  void Clear() { m_forms.RemoveForms(0); }

 private:
  // The order of the members matters: they are destroyed from the last to the first, so the
  // paginator goes before the forms, owner, reader, stream and surface it was connected to.
  MeasuringSurface m_surface;
  MemoryTextStream m_stream;
  std::unique_ptr<MarkupReader> m_reader;
  CountingOwner m_owner;
  PageFormSet m_forms;
  Paginator m_paginator;
  bool m_ready = false;
};

void BM_FormLayout(benchmark::State& state) {
  FormPage page(state.range(0) != 0);
  if (!page.Ready()) {
    state.SkipWithError("the page cannot be laid out");
    return;
  }
  for (auto _ : state) {
    // Dropping the old forms is part of the timed work, and it makes the layout that follows
    // create its controls again.
    page.Clear();
    if (!page.LayOut()) {
      state.SkipWithError("the page cannot be laid out again");
      return;
    }
  }
}

void BM_FormRelayout(benchmark::State& state) {
  FormPage page(state.range(0) != 0);
  if (!page.Ready()) {
    state.SkipWithError("the page cannot be laid out");
    return;
  }
  for (auto _ : state) {
    // No Clear() here, so the form set and its controls live on from pass to pass.
    if (!page.LayOut()) {
      state.SkipWithError("the page cannot be laid out again");
      return;
    }
  }
}

void BM_FormTyping(benchmark::State& state) {
  FormPage page(state.range(0) != 0);
  // The text inputs come first in the markup, so the front field is "ta". The pointer is null both
  // when the page isn't ready and when that field is of another type.
  auto* field = page.Ready() ? dynamic_cast<TextInputControl*>(page.Form().GetFields().front().control) : nullptr;
  if (field == nullptr) {
    state.SkipWithError("no field");
    return;
  }
  KeyEvent key;
  key.code = TextInputControl::kCharacter;
  key.character = u'x';
  KeyEvent erase;
  erase.code = TextInputControl::kBackspace;
  for (auto _ : state) {
    (void)field->HandleKey(key);
    // The typed x is erased outside the timing, so each pass starts from "v w" again and the value
    // doesn't grow with the iteration count.
    state.PauseTiming();
    (void)field->HandleKey(erase);
    state.ResumeTiming();
  }
}

void BM_FormSendNavigate(benchmark::State& state) {
  FormPage page(state.range(0) != 0);
  if (!page.Ready()) {
    state.SkipWithError("the page cannot be laid out");
    return;
  }
  for (auto _ : state) {
    if (!page.Form().Send()) {
      state.SkipWithError("the form was not sent");
      return;
    }
  }
}

}  // namespace

BENCHMARK(BM_FormLayout)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FormRelayout)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FormTyping)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FormSendNavigate)->Arg(0)->Unit(benchmark::kMicrosecond);
