// Random texts and links written through the book writer, in the code page
// the first byte picks, and read back by the book reader: the text is the
// one written, each placeholder holding its target's place; a link without
// its target, or with two, fails the book instead.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "book/decode/BookReader.h"
#include "book/writer/BookWriter.h"
#include "core/encoding/Encoding.h"
#include "fuzz/FuzzCheck.h"

namespace {

using namespace nubrio;
using nubrio::fuzz::Check;

constexpr int32_t kCodePages[] = {kCodePageWindows1252, kCodePageUtf8, kCodePageUtf16};
constexpr uint32_t kLinks = 4;
// Texts of a few records at most: record ends are met often enough, and
// each input stays quick.
constexpr size_t kMaxUnits = 3 * 4096;

// Runs repeat one of these: characters every code page holds (of one to
// three UTF-8 bytes), or with them some that only UTF-8 and UTF-16 hold (a
// 4-byte UTF-8 character, a surrogate pair).
constexpr std::u16string_view kPatterns[] = {u"a<> \u00E9\u20AC\u00FFz", u"ab\u6F22cd\U0001F600\u0416 "};
uint32_t UnitsOf(std::u16string_view text, int32_t codePage) {
  if (codePage != kCodePageUtf8) return static_cast<uint32_t>(text.size());
  uint32_t bytes = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : (c >= 0xD800 && c <= 0xDBFF) ? (++i, 4) : 3;
  }
  return bytes;
}

// The text as units: a character that a record's end cuts (a surrogate
// pair in UTF-16) is read in two chunks.
std::u16string ReadBack(BookReader& book) {
  std::u16string text;
  for (uint32_t offset = 0; offset < book.GetTextLength();) {
    ChunkDescriptor chunk;
    Check(book.GetChunk(offset, chunk, 0, false));
    text.append(chunk.Units(), chunk.length);
    book.ReleaseChunk(chunk.chunkId);
    Check(chunk.recordStart + chunk.decodedLength > offset);
    offset = chunk.recordStart + chunk.decodedLength;
  }
  return text;
}

// One step of the writing: a run of text, a placeholder or a target.
struct Step {
  enum class Kind { kText, kPlaceholder, kTarget } kind;
  std::u16string text;
  uint32_t link = 0;
  uint32_t units = 0;  // of the text in the code page
};

// A run of a pattern, whole repetitions and a part that cuts no pair.
Step RunOf(std::u16string_view pattern, size_t length, int32_t codePage) {
  Step step{Step::Kind::kText, {}, 0, 0};
  const size_t whole = length / pattern.size();
  size_t part = length % pattern.size();
  if (part > 0 && pattern[part - 1] >= 0xD800 && pattern[part - 1] <= 0xDBFF) --part;
  step.text.reserve(length);
  for (size_t k = 0; k < whole; ++k) step.text.append(pattern);
  step.text.append(pattern.substr(0, part));
  step.units = static_cast<uint32_t>(whole * UnitsOf(pattern, codePage) + UnitsOf(pattern.substr(0, part), codePage));
  return step;
}

std::vector<Step> StepsOf(const uint8_t* data, size_t size, int32_t codePage) {
  std::vector<Step> steps;
  size_t units = 0;
  for (size_t i = 0; i < size; ++i) {
    const uint8_t op = data[i];
    if (op >= 0xE0) {
      steps.push_back({op < 0xF0 ? Step::Kind::kPlaceholder : Step::Kind::kTarget, {}, op % kLinks, 8u * (op < 0xF0)});
      continue;
    }
    // A run whose length grows fast, so that texts cross record ends.
    const size_t length = std::min<size_t>((op & 0x1F) * (op & 0x1F) * 8 + 1, kMaxUnits - units);
    if (length == 0) continue;
    units += length;
    const bool wide = codePage != kCodePageWindows1252 && (op >> 5) % 3 == 1;
    steps.push_back(RunOf(kPatterns[wide ? 1 : 0], length, codePage));
  }
  return steps;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 256) {
    return 0;
  }
  const int32_t codePage = kCodePages[data[0] % 3];
  const std::vector<Step> steps = StepsOf(data + 1, size - 1, codePage);
  std::map<uint32_t, uint32_t> targets;
  bool sound = true;
  uint32_t position = 0;
  for (const Step& step : steps) {
    if (step.kind == Step::Kind::kTarget) sound = targets.emplace(step.link, position).second && sound;
    position += step.units;
  }
  BookWriter writer;
  Check(writer.Create(nullptr, codePage));
  std::u16string expected;
  for (const Step& step : steps) {
    if (step.kind == Step::Kind::kText) {
      writer.WriteText(step.text);
      expected += step.text;
    } else if (step.kind == Step::Kind::kTarget) {
      writer.AddLinkTarget(step.link);
    } else {
      writer.WriteLinkPlaceholder(step.link);
      const auto target = targets.find(step.link);
      sound = sound && target != targets.end();
      std::u16string digits(8, u'0');
      for (uint32_t v = sound ? target->second : 0, k = 8; k-- > 0; v /= 10) digits[k] = u'0' + v % 10;
      expected += digits;
    }
  }
  Check(writer.WriteHeader({}) == sound);
  Check(writer.Close() == sound);
  if (!sound) {
    Check(writer.TakeDatabase() == nullptr);
    return 0;
  }
  BookReader book;
  Check(book.Open(writer.TakeDatabase(), 1252, 65002) == BookError::kNone);
  Check(book.GetTextLength() == position);
  Check(ReadBack(book) == expected);
  return 0;
}
