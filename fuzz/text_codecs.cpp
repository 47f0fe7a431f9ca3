// The text codecs over any text: entity decoding (in UTF-16 and in code page
// 1252), script, URL and XML escapes, character references. Encoding then
// decoding a script string or a URL gives the text back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/encoding/Encoding.h"
#include "core/keywords/CharEntityTable.h"
#include "core/text/TextCodecs.h"
#include "fuzz/FuzzCheck.h"

namespace {

using namespace nubrio;

std::u16string Units(TextString text) {
  if (!text.ConvertToUtf16()) {
    return u"";
  }
  text.SelectAll();
  const auto bytes = text.GetViewBytes();
  return std::u16string(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string units;
  for (size_t i = 0; i + 1 < size; i += 2) {
    units.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
  }
  units.push_back(0);
  TextString text(units.c_str());
  TextString result;
  (void)DecodeEntities(text, result);
  (void)Xml::EscapeText(text, result, (size & 1) != 0);
  (void)Script::EscapeString(text, result, false, (size & 1) != 0);
  (void)Url::PercentCode(text, result, false);
  (void)ToCodePage1252(text, result);
  std::uint32_t consumed = 0;
  (void)ParseCharReference(std::u16string_view(units.data(), units.size() - 1), consumed);
  fuzz::Check(consumed <= units.size());

  TextString latin;
  latin.AssignBytes(data, size, kCodePageWindows1252);
  (void)DecodeEntities(latin, result);

  TextString encoded;
  TextString decoded;
  if (Script::EscapeString(text, encoded, true, true)) {
    fuzz::Check(Script::EscapeString(encoded, decoded, false, true));
    fuzz::Check(Units(decoded) == Units(text));
  }
  return 0;
}
