// Loads arbitrary bytes as a text file (byte-order mark detection), then
// decodes them as the book text streams do: through the converters of every
// kind of code page, and through the own UTF-8 decoder with a position index
// whose mappings must agree with each other.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/encoding/Encoding.h"
#include "core/encoding/MultiByteIndex.h"
#include "core/text/TextString.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzFiles.h"

namespace {

using nubrio::fuzz::Check;

constexpr int32_t kCodePages[] = {1252, 20105, 65001, 932, 936, 949, 950, 51932, 50220, 52936, 65000, 1251, 874, 12345};

const std::filesystem::path& FuzzRoot() { return nubrio::fuzz::FuzzFolder("text"); }

void CheckIndex(const uint8_t* data, size_t size) {
  const size_t length = size < 256 ? size : 256;
  nubrio::MultiByteIndex index;
  Check(index.Prepare(length, 2));
  std::vector<char16_t> units(length + 1);
  size_t bytes = units.size() * 2;
  Check(nubrio::ConvertUtf8Text({data, length}, nubrio::kCodePageUtf16, units.data(), bytes, &index));
  Check(bytes / 2 == index.GetUnitCount());
  for (size_t unit = 0; unit <= index.GetUnitCount(); ++unit) {
    size_t byte = 0;
    nubrio::MultiByteIndex::MapPosition(unit, byte, true, &index);
    Check(byte <= length);
    size_t back = 0;
    nubrio::MultiByteIndex::MapPosition(byte, back, false, &index);
    Check(back == unit);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) {
    return 0;
  }
  {
    FILE* file = std::fopen((FuzzRoot() / "input.txt").c_str(), "wb");
    Check(file != nullptr);
    Check(size == 0 || std::fwrite(data, 1, size, file) == size);
    std::fclose(file);
  }
  nubrio::TextString text;
  text.LoadFromFile(nubrio::TextString(u"\\input.txt"), nullptr);
  Check(text.GetByteLength() <= size);
  nubrio::TextString wide(text);
  static_cast<void>(wide.ConvertToUtf16());

  const int32_t codePage = kCodePages[size > 0 ? data[size - 1] % std::size(kCodePages) : 0];
  nubrio::TextString raw;
  raw.AssignBytes(data, size, codePage);
  if (raw.ConvertToUtf16()) {
    nubrio::TextString back(raw);
    static_cast<void>(back.ConvertToCodePage(codePage));
  }
  CheckIndex(data, size);
  return 0;
}
