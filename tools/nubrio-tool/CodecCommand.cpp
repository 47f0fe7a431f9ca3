/*
 * Runs one named text codec in one direction over a UTF-8 argument and prints the result. RunCodec
 * checks the codec name and direction, Apply picks the conversion for the pair, and the answer
 * goes out as UTF-8 text, or as hex bytes for cp1252. A wrong command line gives status 2, a text
 * the codec cannot handle gives 1.
 */
#include <algorithm>
#include <iomanip>
#include <ostream>
#include <string>

#include "core/encoding/Encoding.h"
#include "core/text/TextCodecs.h"
#include "tools/nubrio-tool/ToolCommand.h"
#include "tools/nubrio-tool/ToolText.h"

namespace nubrio::tool {
namespace {

void PrintHexBytes(const TextString& text, std::ostream& out) {
  // Flags and fill stay set on the caller's stream, so both are saved here and put back after the
  // loop; the width lasts for one output and is set again for each byte.
  const std::ios::fmtflags flags = out.flags();
  const char fill = out.fill('0');
  bool first = true;
  for (uint8_t byte : text.GetViewBytes()) {
    // The cast to int makes the byte print as a number and not as a character: 10 comes out as
    // "0A".
    out << (first ? "" : " ") << std::hex << std::uppercase << std::setw(2) << int{byte};
    first = false;
  }
  out.flags(flags);
  out.fill(fill);
  out << '\n';
}

// The text in code page 1252 with references for the rest; whether
// references were needed does not matter here.
bool To1252(const TextString& text, TextString& result) {
  (void)ToCodePage1252(text, result);
  return result.IsOk();
}

// One codec in one direction over a UTF-8 text.
bool Apply(const std::string& codec, bool encode, const TextString& text, TextString& result) {
  if (codec == "entities") {
    return encode ? To1252(text, result) : DecodeEntities(text, result);
  }
  // The two XML names differ only when encoding; decoding is the same reference decoding as for
  // "entities".
  if (codec == "xml" || codec == "xml-attr") {
    return encode ? Xml::EscapeText(text, result, codec == "xml-attr") : DecodeEntities(text, result);
  }
  if (codec == "script") {
    return Script::EscapeString(text, result, encode, false);
  }
  if (codec == "url") {
    return Url::PercentCode(text, result, encode);
  }
  // Only "cp1252" gets this far, because RunCodec has refused every name outside its list.
  if (encode) {
    return To1252(text, result);
  }
  // The conversion changes the text it is called on, so it works on a copy of the const argument.
  TextString single = text;
  return single.ConvertToCodePage(kCodePageWindows1252) && DecodeEntities(single, result);
}

int RunCodec(ToolInvocation& call) {
  static const char* const kCodecs[] = {"entities", "xml", "xml-attr", "script", "url", "cp1252"};
  // The count is tested first, so no argument is read unless all three are there.
  const bool known = call.args.size() == 3 && std::find(std::begin(kCodecs), std::end(kCodecs), call.args[0]) !=
                                                  std::end(kCodecs);
  if (!known || (call.args[1] != "encode" && call.args[1] != "decode")) {
    call.err << "usage: nubrio-tool codec entities|xml|xml-attr|script|url|cp1252 encode|decode TEXT\n";
    return 2;
  }
  const std::string& codec = call.args[0];
  const bool encode = call.args[1] == "encode";
  TextString result;
  if (!Apply(codec, encode, TextFromUtf8(call.args[2]), result)) {
    call.err << "nubrio-tool codec: " << codec << " cannot " << call.args[1] << " the text\n";
    return 1;
  }
  if (codec == "cp1252") {
    PrintHexBytes(result, call.out);
  } else {
    call.out << TextToUtf8(result) << '\n';
  }
  return 0;
}

const CommandRegistrar kCodec{
    {"codec", "entities|xml|xml-attr|script|url|cp1252 encode|decode TEXT",
     "the text codecs: character references (encode: references for what code page 1252 lacks), XML escaping "
     "(decode: references), script string escapes, URL percent coding, code page 1252 as bytes (decode: "
     "references replaced in a 1252 text)",
     &RunCodec}};

}  // namespace
}  // namespace nubrio::tool
