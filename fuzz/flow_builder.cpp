// Lays any text, read by the mark-up reader (or the plain-text reader when
// the second byte is odd), item by item through the flow builder at the
// test face. The flow must take every item; its end position must follow
// the reader.
#include <cstddef>
#include <cstdint>

#include "fuzz/layout/ReaderFuzzing.h"
#include "layout/flow/PageFlow.h"
#include "layout/flow/Paginator.h"
#include "layout/dump/MeasuringSurface.h"
#include "layout/style/OpenTagStack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace nubrio;
  if (size < 2) {
    return 0;
  }
  MemoryTextBlockProvider provider(StringSlice(fuzz::TextOfBytes(data + 2, size - 2)), fuzz::BlockSizeOf(data[0]));
  std::unique_ptr<ItemSource> reader = fuzz::MakeReader((data[1] & 1) != 0, provider);
  static MeasuringSurface surface(MeasuringSurface::Faces::kTest);
  Paginator paginator;
  paginator.SetMeasurer(&surface.Measurer());
  paginator.SetPageRect({0, 0, 240 + data[1], 320});
  paginator.AttachReader(reader.get());
  OpenTagStack styles;
  PageFlow flow;
  LayoutContext context{&styles, &flow, false};
  for (std::uint32_t count = 0; count < fuzz::kMaxItems; ++count) {
    std::uint32_t position = 0;
    (void)reader->GetPosition(position);
    ItemResult result = reader->Next();
    while (result == ItemResult::kNothing) {
      result = reader->Next();
    }
    fuzz::Check(paginator.GetFlowBuilder().BuildFlowItems(context, position));
    std::uint32_t reached = 0;
    fuzz::Check(result == ItemResult::kEnd || (reader->GetPosition(reached) && flow.EndPosition() == reached));
    flow.Clear();
    if (result == ItemResult::kEnd) {
      break;
    }
  }
  return 0;
}
