/*
 * Rewrites a key through a table of 4-byte entries, in either direction, in one pass over the
 * input. The direction only selects which half of an entry is matched and which is written, and a
 * bounded writer records when the output runs out.
 */
#include "book/index/LigatureTable.h"

namespace nubrio {

namespace {

constexpr size_t kEntrySize = 4;

class BoundedOutput {
 public:
  explicit BoundedOutput(std::span<uint8_t> out) : m_out(out) {}

  void Put(uint8_t b) {
    if (m_size < m_out.size()) {
      m_out[m_size++] = b;
    } else {
      m_overflowed = true;
    }
  }
  [[nodiscard]] size_t Room() const { return m_out.size() - m_size; }
  [[nodiscard]] size_t Size() const { return m_size; }
  [[nodiscard]] bool Overflowed() const { return m_overflowed; }

 private:
  std::span<uint8_t> m_out;
  size_t m_size = 0;
  bool m_overflowed = false;
};

}  // namespace

LigatureResult SubstituteLigatures(std::span<const uint8_t> in, std::span<uint8_t> out,
                                   std::span<const uint8_t> table, bool forward) {
  const size_t matchAt = forward ? 0 : 2;
  const size_t writeAt = forward ? 2 : 0;
  BoundedOutput output(out);
  size_t i = 0;
  while (i < in.size()) {
    const uint8_t x = in[i];
    // Past the end y is 0, which no non-zero second byte equals, so a two-byte match needs two
    // real bytes.
    const uint8_t y = i + 1 < in.size() ? in[i + 1] : 0;
    bool matched = false;
    bool consumesNext = false;
    if (output.Room() >= 2) {
      for (size_t e = 0; e + kEntrySize <= table.size(); e += kEntrySize) {
        const uint8_t* entry = table.data() + e;
        const uint8_t second = entry[matchAt + 1];
        // No break follows a match, so several entries can write for one byte. Entry {0x9C, 0,
        // 'o', 'e'} turns 0x9C into "oe" forward; in reverse "oe" is consumed whole.
        if (entry[matchAt] != x || (second != 0 && second != y)) continue;
        matched = true;
        output.Put(entry[writeAt]);
        if (entry[writeAt + 1] != 0) output.Put(entry[writeAt + 1]);
        consumesNext = consumesNext || second != 0;
      }
    }
    if (!matched) output.Put(x);
    if (output.Overflowed()) break;
    i += consumesNext && i + 1 < in.size() ? 2 : 1;
  }
  return {output.Size(), i >= in.size() && !output.Overflowed()};
}

}  // namespace nubrio
