// Restores a saved reader state (mark-up or plain text, by the first byte)
// or an open-tag stack from any bytes, then reads on. A state that does not
// hold is refused; one that is taken must read on to the end of the text
// with tags that nest from what it said was open.
#include <cstddef>
#include <cstdint>

#include "core/stream/ByteStream.h"
#include "fuzz/layout/ReaderFuzzing.h"
#include "layout/style/OpenTagStack.h"
#include "layout/style/TagStyle.h"

namespace {

using namespace nubrio;

class Owner : public StyleOwner {
 public:
  [[nodiscard]] RgbColor LinkColor() const override { return RgbColor{0xFF0000}; }
  [[nodiscard]] bool UnderlineLinks() const override { return true; }
  [[nodiscard]] bool HeadingBreak() const override { return false; }
  [[nodiscard]] std::uint8_t ResolveFace(std::u16string_view /*name*/) override { return 0; }
};

constexpr char16_t kText[] =
    u"<html><body><p>one<table><tr><td>a<td>b</table><script>x<y</script><ul><li>c<li>d</ul>"
    u"caf&eacute;&zwnj;e</body></html>";

void ReadStack(ByteStream& stream) {
  OpenTagStack stack;
  Owner owner;
  if (!stack.Read(stream, MakeDefaultStyle(), owner)) {
    fuzz::Check(stack.IsEmpty());
    return;
  }
  std::uint32_t records = 0;
  for (std::uint32_t record = stack.FirstRecord(); record != OpenTagStack::kNoRecord;
       record = stack.NextRecord(record)) {
    for (std::uint32_t i = 0; i < stack.CountAttributes(record); ++i) {
      std::uint32_t code = 0;
      bool parsed = false;
      std::uint32_t value = 0;
      StringSlice text;
      fuzz::Check(stack.GetAttributeAt(record, i, code, parsed, value, text));
    }
    ++records;
  }
  fuzz::Check(records == stack.CountRecords());
  ByteStream again;
  fuzz::Check(stack.Write(again));
  again.SetPosition(0);
  OpenTagStack copy;
  fuzz::Check(copy.Read(again, MakeDefaultStyle(), owner));
  fuzz::Check(copy.CountRecords() == records);
  while (!stack.IsEmpty()) {
    stack.Pop();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) {
    return 0;
  }
  ByteStream stream;
  fuzz::Check(stream.WriteBytes(data + 1, static_cast<std::uint32_t>(size - 1)));
  stream.SetPosition(0);
  if (data[0] % 3 == 2) {
    ReadStack(stream);
    return 0;
  }
  const bool plain = data[0] % 3 == 1;
  MemoryTextBlockProvider provider(StringSlice(std::u16string_view(kText)), 1 + data[0] / 3);
  std::unique_ptr<ItemSource> reader = fuzz::MakeReader(plain, provider);
  if (reader->RestoreState(stream)) {
    (void)fuzz::ReadAll(*reader, fuzz::kMaxItems, nullptr, false);
  }
  return 0;
}
