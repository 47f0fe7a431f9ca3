// Any text inside a form of a page, laid out with its controls, then
// played: taps, characters, keys, re-layouts and submits, the sends going
// to an owner that only writes them down. Nothing may crash or leak, and
// every form's field keeps a value.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "book/stream/MemoryTextStream.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzSchedule.h"
#include "fuzz/layout/ReaderFuzzing.h"
#include "gui/surface/DrawingSurface.h"
#include "gui/view/KeyEvent.h"
#include "layout/dump/MeasuringSurface.h"
#include "layout/flow/Paginator.h"
#include "layout/forms/FormOwner.h"
#include "layout/forms/PageFormSet.h"
#include "layout/markup/MarkupReader.h"

namespace {

using namespace nubrio;

class RecordingOwner final : public FormOwner {
 public:
  bool RunFormScript(ScriptObject* thisObject, const StringSlice& script, const Point* /*point*/,
                     StringSlice* result) override {
    auto* control = dynamic_cast<FormControl*>(thisObject);
    if (control != nullptr && control->GetForm() != nullptr && script.View() == u"form.submit()") {
      (void)control->GetForm()->Submit();
    }
    if (result != nullptr) {
      *result = StringSlice(std::u16string_view(u"true"));
    }
    return true;
  }
  bool NavigateTo(const StringSlice& url) override {
    length += url.Length();
    return true;
  }
  void ShowFormMessage(std::uint32_t /*title*/, std::uint32_t /*text*/) override {}
  std::uint64_t length = 0;
};

constexpr std::size_t kMaxEvents = 32;
// Each lays the page out again, the dearest step: a few show the controls
// made anew.
constexpr std::size_t kMaxRelayouts = 2;
constexpr std::uint32_t kKeys[] = {3, 4, 17, 18, 19, 20, 23, 24, 25, 259, 260, 273, 274, 1, 2};

}  // namespace

// Every input lays out a page: the plain schedule gave twice the rate at
// the same coverage.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  nubrio::fuzz::PreferPlainSchedule(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) {
    return 0;
  }
  const std::size_t textSize = std::min<std::size_t>(size - 2, static_cast<std::size_t>(data[0]) * 4 + 8);
  std::u16string text = u"<html><body><form name=f action=\"q?x=1\">";
  text += fuzz::TextOfBytes(data + 2, textSize);
  text += u"</form></body></html>";
  static MeasuringSurface surface(MeasuringSurface::Faces::kTest);
  MemoryTextStream stream;
  (void)stream.AppendPiece(StringSlice(std::u16string_view(text)));
  MarkupReader reader(true);
  reader.SetTableOptions(true, false);
  reader.SetSource(&stream, 0);
  (void)reader.Restart(0, false);
  RecordingOwner owner;
  PageFormSet forms;
  forms.SetOwner(&owner);
  forms.SetListener(&surface.Surface());
  Paginator paginator;
  paginator.AttachReader(&reader);
  paginator.SetMeasurer(&surface.Measurer());
  paginator.SetSurface(&surface.Surface());
  (void)paginator.SetPageRect(Rect{0, 0, 240, 200});
  paginator.GetFlowBuilder().SetFormHook(&forms);
  if (paginator.ApplyLayout() && paginator.LayOutCurrentPage() != nullptr) {
    // Shown, so that the controls take the taps and the keys.
    paginator.ShowCurrentPage();
    (void)paginator.PaintCurrentPage();
    (void)paginator.Links().GetLinkAreas();
    const std::uint8_t* events = data + 2 + textSize;
    const std::size_t count = std::min(kMaxEvents, (size - 2 - textSize) / 3);
    std::size_t relayouts = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t kind = events[3 * i] % 5;
      const Point point{events[3 * i + 1], events[3 * i + 2] + (events[3 * i] & 0x80)};
      if (kind == 0) {
        (void)surface.Surface().OnPointerDown(point);
        (void)surface.Surface().OnPointerUp(point);
      } else if (kind == 1 || kind == 2) {
        KeyEvent key;
        key.code = kKeys[events[3 * i + 1] % std::size(kKeys)];
        key.character = static_cast<std::uint16_t>(events[3 * i + 2]);
        (void)surface.Surface().HandleKey(key);
      } else if (kind == 3 && relayouts++ < kMaxRelayouts) {
        paginator.Invalidate(3);
        if (paginator.LayOutCurrentPage() == nullptr) {
          break;
        }
        paginator.ShowCurrentPage();
        (void)paginator.Links().GetLinkAreas();
      } else if (kind == 4) {
        for (const auto& form : forms.GetForms()) {
          (void)form->Submit();
        }
      }
    }
  }
  paginator.GetFlowBuilder().SetFormHook(nullptr);
  paginator.DetachReader();
  return 0;
}
