// Any bytes as the saved result list of a look-up window: restoring never
// reads past the end nor keeps more rows than the record holds, the top and
// selected rows are rows it restored, and a list that restored saves a
// record that restores to the same rows.
#include <cstddef>
#include <cstdint>

#include "core/stream/ByteStream.h"
#include "fuzz/FuzzCheck.h"
#include "pages/pane/TwoPaneListControl.h"

namespace {

using namespace nubrio;
using nubrio::fuzz::Check;

bool SameRows(LookupResultList& a, LookupResultList& b) {
  if (a.GetCount() != b.GetCount()) {
    return false;
  }
  for (std::uint32_t i = 0; i < a.GetCount(); ++i) {
    const LookupResult* x = a.ItemAt(RowPosition::At(i));
    const LookupResult* y = b.ItemAt(RowPosition::At(i));
    if (x->firstText.View() != y->firstText.View() || x->secondText.View() != y->secondText.View() ||
        x->firstLanguage != y->firstLanguage || x->secondLanguage != y->secondLanguage ||
        !x->link != !y->link || (x->link && x->link->number != y->link->number)) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 20) {
    return 0;
  }
  ByteStream stream;
  (void)stream.WriteBytes(data, static_cast<std::uint32_t>(size));
  stream.SetPosition(0);
  TwoPaneListControl list(nullptr, nullptr, nullptr);
  const bool restored = list.RestoreState(stream);
  Check(stream.Position() <= stream.Size());
  LookupResultList& rows = *list.GetSource();
  // Every row takes a 20-byte head at least.
  Check(std::uint64_t{rows.GetCount()} * 20 <= size);
  Check(list.GetTopIndex() < static_cast<std::int32_t>(rows.GetCount()));
  Check(list.GetSelectedIndex() < static_cast<std::int32_t>(rows.GetCount()));
  if (!restored) {
    return 0;
  }
  ByteStream saved;
  Check(list.SaveState(saved));
  saved.SetPosition(0);
  TwoPaneListControl again(nullptr, nullptr, nullptr);
  Check(again.RestoreState(saved));
  Check(SameRows(rows, *again.GetSource()));
  Check(again.GetTopIndex() == list.GetTopIndex() && again.GetSelectedIndex() == list.GetSelectedIndex());
  return 0;
}
