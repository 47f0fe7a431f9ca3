// Any bytes as a collation and keys: a flag byte, then pieces framed as
// [big-endian u16 size][bytes]: the byte weight table (used when it has 256 bytes), the
// code characters, the code weights, the ligature table, two keys, a
// pattern and its segment lengths. Comparisons must be antisymmetric and
// reflexive, every mapping must stay inside its output, and patterns must
// end.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "book/index/KeyCodes.h"
#include "book/index/KeyComparison.h"
#include "book/index/KeyPattern.h"
#include "book/index/LigatureTable.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzPieces.h"

namespace {

using nubrio::fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t flags = data[0];
  nubrio::fuzz::FramedPieces pieces({data + 1, size - 1});
  const std::span<const uint8_t> ordt = pieces.Next();
  const std::span<const uint8_t> chars = pieces.Next();
  const std::span<const uint8_t> weights = pieces.Next();
  const std::span<const uint8_t> ligatures = pieces.Next();
  const std::span<const uint8_t> a = pieces.Next();
  const std::span<const uint8_t> b = pieces.Next();
  const std::span<const uint8_t> pattern = pieces.Next();
  const std::span<const uint8_t> segments = pieces.Next();

  nubrio::IndexCollation collation;
  collation.codeForm = (flags & 1) != 0;
  collation.oneByteCodes = (flags & 2) != 0;
  collation.keepBinaryOrder = (flags & 4) != 0;
  if (ordt.size() == 256) collation.byteWeights = ordt.data();
  // The code tables are used for as many codes as both hold.
  const size_t charCount = chars.size() / 2;
  const size_t weightCount = weights.size() / collation.CodeWidth();
  collation.codeCount = static_cast<uint32_t>(std::min(charCount, weightCount));
  collation.codeChars = chars.data();
  collation.codeWeights = weights.data();

  const int ab = nubrio::CompareKeys(a, b, collation, 0);
  Check(ab == -nubrio::CompareKeys(b, a, collation, 0));
  Check(nubrio::CompareKeys(a, a, collation, 0) == 0);
  Check(nubrio::CompareBytes(a, b, 0) == -nubrio::CompareBytes(b, a, 0));
  (void)nubrio::CompareKeys(a, b, collation, flags >> 4);

  std::array<uint8_t, 64> codes{};
  constexpr int32_t kKeyCodePages[] = {1252, 65001, 65002, 65001};
  const nubrio::CodeMapping mapping = nubrio::MapKeyToCodes(a, kKeyCodePages[flags >> 6], codes, collation);
  Check(mapping.significantLength <= a.size());
  std::array<char16_t, 16> text{};
  Check(nubrio::DecodeCodes(b, collation, text) < text.size());
  std::array<uint8_t, 32> substituted{};
  const nubrio::LigatureResult ligated = nubrio::SubstituteLigatures(a, substituted, ligatures, (flags & 8) != 0);
  Check(ligated.size <= substituted.size());

  const uint8_t wildcard = pattern.empty() ? 0 : pattern[0];
  (void)nubrio::MatchPattern(pattern, segments, wildcard, b, collation.byteWeights,
                             collation.byteWeights != nullptr ? 256 : 0);
  std::vector<uint16_t> segments16(segments.begin(), segments.end());
  (void)nubrio::MatchPattern16(pattern, segments16, static_cast<uint16_t>(wildcard << 8 | wildcard), b,
                               collation.codeWeights, collation.oneByteCodes ? 0 : collation.codeCount);
  return 0;
}
