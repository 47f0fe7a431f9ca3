// Reads serialised texts one after another, as the library cache reads its
// records, and checks that each one read back serialises to the same bytes
// and can be stepped through and converted.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/text/TextString.h"
#include "fuzz/FuzzCheck.h"

namespace {

using nubrio::fuzz::Check;

void Exercise(nubrio::TextString& text) {
  text.ClearCondition();
  for (uint32_t steps = 0; steps <= text.GetByteLength() + 1; ++steps) {
    text.NextChar();
    if (text.GetCondition() == nubrio::TextCondition::kEndOfText) {
      break;
    }
  }
  Check(text.GetCondition() == nubrio::TextCondition::kEndOfText || text.GetWidthClass() == nubrio::WidthClass::kUnset);
  nubrio::TextString wide(text);
  static_cast<void>(wide.ConvertToUtf16());
  static_cast<void>(wide.ComputeHash());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t* cursor = data;
  size_t remaining = size;
  for (int records = 0; records < 16 && remaining > 0; ++records) {
    const uint8_t* start = cursor;
    nubrio::TextString text;
    text.Deserialize(cursor, remaining);
    if (!text.IsOk()) {
      Check(cursor == start && text.IsEmpty());
      break;
    }
    const size_t consumed = static_cast<size_t>(cursor - start);
    Check(consumed == text.GetByteLength() + 12u);
    // Written back in the byte order it was read in, the record is the same
    // when nothing was normalised on the way in.
    const bool bigEndian = start[8] == 0 && start[9] == 0;
    std::vector<uint8_t> again(consumed);
    size_t offset = 0;
    Check(text.Serialize(again, offset, bigEndian));
    Check(offset == consumed);
    Check(std::memcmp(again.data() + 12, start + 12, consumed - 12) == 0);
    Exercise(text);
  }
  return 0;
}
