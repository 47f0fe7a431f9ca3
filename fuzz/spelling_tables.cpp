// Any bytes as the header record of a dictionary index with spelling
// tables, then words: pieces framed as [big-endian u16 size][bytes], the
// header record first (its header length read from it). The tables are
// parsed, every word is cut into units and scored against the others and
// itself. Segmentations stay within their bounds and every score is at
// least 0.
#include <cstdint>
#include <vector>

#include "book/index/SpellingTables.h"
#include "core/stream/ByteOrder.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzPieces.h"

namespace {

using nubrio::SpellingTables;
using nubrio::fuzz::Check;

constexpr size_t kMostWords = 6;
constexpr size_t kLongestWord = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nubrio::fuzz::FramedPieces pieces({data, size});
  const std::span<const uint8_t> header = pieces.Next();
  const uint32_t headerLength = header.size() >= 8 ? nubrio::ReadBigEndian32(header.data() + 4) : 0;
  SpellingTables tables;
  if (!tables.Parse(header, headerLength)) return 0;
  std::vector<std::span<const uint8_t>> words;
  while (!pieces.AtEnd() && words.size() < kMostWords) {
    const std::span<const uint8_t> word = pieces.Next();
    words.push_back(word.first(std::min(word.size(), kLongestWord)));
  }
  for (const auto& word : words) {
    std::vector<nubrio::Segmentation> ways;
    if (tables.SegmentWord(word, SpellingTables::kLookupSegmentations, ways)) {
      Check(ways.size() <= SpellingTables::kLookupSegmentations);
      for (const nubrio::Segmentation& way : ways) {
        size_t bytes = 0;
        for (const nubrio::SpellingUnit& unit : way) {
          Check(unit.byteCount >= 1 && unit.byteCount <= nubrio::SpellingUnit::kRoom);
          Check(unit.codeCount <= nubrio::SpellingUnit::kRoom);
          bytes += unit.byteCount;
        }
        Check(bytes == word.size());
        uint8_t codes[16];
        bool overflow = false;
        Check(tables.UnitCodes(way, codes, overflow) <= sizeof codes);
      }
    }
    for (const auto& other : words) Check(tables.ScoreSimilarity(word, other, 0) >= 0);
  }
  return 0;
}
