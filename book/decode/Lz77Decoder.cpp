#include "book/decode/Lz77Decoder.h"

#include <cstring>

namespace nubrio {

namespace {

constexpr uint8_t kLastRawCount = 0x08;
constexpr uint8_t kFirstCopy = 0x80;
constexpr uint8_t kFirstSpacePair = 0xC0;
constexpr size_t kMinCopy = 3;
// The widest token: a raw run reads 9 input bytes, a copy writes 10 output
// bytes. The fast loop writes up to 16 bytes at a time, so it keeps that much
// room on both sides and leaves the last bytes to the careful loop.
constexpr size_t kFastMargin = 16;

inline void Copy8(uint8_t* to, const uint8_t* from) {
  uint64_t word;
  std::memcpy(&word, from, sizeof word);
  std::memcpy(to, &word, sizeof word);
}

// How many of the eight bytes at `from` are plain bytes that stand for
// themselves (0x00, 0x09-0x7F), counted from the first, read as one word.
inline size_t CountPlainBytes(const uint8_t* from) {
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  uint64_t word = 0;
  for (size_t i = 0; i < 8; ++i) {
    word |= static_cast<uint64_t>(from[i]) << (8 * i);
  }
  uint64_t low = word & ~kHigh;
  uint64_t nonZero = (low + 0x7F7F7F7F7F7F7F7Full) & kHigh;
  uint64_t atLeastNine = (low + 0x7777777777777777ull) & kHigh;
  uint64_t notPlain = (word & kHigh) | (nonZero & ~atLeastNine);
  return notPlain == 0 ? 8 : static_cast<size_t>(__builtin_ctzll(notPlain)) >> 3;
}

struct Cursor {
  const uint8_t* in;
  const uint8_t* inEnd;
  uint8_t* outBegin;
  uint8_t* out;
  uint8_t* outEnd;
};

// Decodes while both sides have a full margin left; every bound a token can
// touch is then covered by the loop condition, except a copy's distance.
bool DecodeFast(Cursor& c) {
  const uint8_t* in = c.in;
  uint8_t* out = c.out;
  const uint8_t* inStop = c.inEnd - kFastMargin;
  uint8_t* outStop = c.outEnd - kFastMargin;
  bool ok = true;
  while (in < inStop && out < outStop) {
    uint8_t b = *in;
    if (b < kFirstCopy) {
      if (b == 0 || b > kLastRawCount) {
        // Plain bytes come in runs: take up to eight at once.
        size_t plain = CountPlainBytes(in);
        Copy8(out, in);
        in += plain;
        out += plain;
      } else {
        ++in;
        Copy8(out, in);
        in += b;
        out += b;
      }
    } else if (b >= kFirstSpacePair) {
      ++in;
      out[0] = ' ';
      out[1] = static_cast<uint8_t>(b ^ 0x80);
      out += 2;
    } else {
      uint32_t word = (static_cast<uint32_t>(b) << 8) | in[1];
      in += 2;
      size_t distance = (word >> 3) & 0x7FF;
      size_t count = (word & 7) + kMinCopy;
      if (distance == 0 || distance > static_cast<size_t>(out - c.outBegin)) {
        ok = false;
        break;
      }
      const uint8_t* from = out - distance;
      if (distance >= 8) {
        // Two words in order reproduce the overlapping byte-by-byte copy:
        // the second load happens after the first store.
        Copy8(out, from);
        Copy8(out + 8, from + 8);
      } else {
        for (size_t i = 0; i < count; ++i) {
          out[i] = from[i];
        }
      }
      out += count;
    }
  }
  c.in = in;
  c.out = out;
  return ok;
}

// The same tokens with every bound tested, for the last bytes of a record.
bool DecodeCareful(Cursor& c) {
  while (c.in < c.inEnd) {
    uint8_t b = *c.in;
    size_t room = static_cast<size_t>(c.outEnd - c.out);
    if (b < kFirstCopy && (b == 0 || b > kLastRawCount)) {
      if (room < 1) {
        return false;
      }
      *c.out++ = b;
      ++c.in;
    } else if (b < kFirstCopy) {
      if (static_cast<size_t>(c.inEnd - c.in) <= b || room < b) {
        return false;
      }
      std::memcpy(c.out, c.in + 1, b);
      c.in += 1 + b;
      c.out += b;
    } else if (b >= kFirstSpacePair) {
      if (room < 2) {
        return false;
      }
      c.out[0] = ' ';
      c.out[1] = static_cast<uint8_t>(b ^ 0x80);
      c.out += 2;
      ++c.in;
    } else {
      if (c.inEnd - c.in < 2) {
        return false;
      }
      uint32_t word = (static_cast<uint32_t>(b) << 8) | c.in[1];
      size_t distance = (word >> 3) & 0x7FF;
      size_t count = (word & 7) + kMinCopy;
      if (distance == 0 || distance > static_cast<size_t>(c.out - c.outBegin) || room < count) {
        return false;
      }
      const uint8_t* from = c.out - distance;
      for (size_t i = 0; i < count; ++i) {
        c.out[i] = from[i];
      }
      c.out += count;
      c.in += 2;
    }
  }
  return true;
}

}  // namespace

bool DecodeLz77Record(std::span<const uint8_t> input, std::span<uint8_t> output, size_t& outLength) {
  Cursor cursor{input.data(), input.data() + input.size(), output.data(), output.data(),
                output.data() + output.size()};
  bool ok = true;
  if (input.size() > kFastMargin && output.size() > kFastMargin) {
    ok = DecodeFast(cursor);
  }
  if (ok) {
    ok = DecodeCareful(cursor);
  }
  outLength = static_cast<size_t>(cursor.out - cursor.outBegin);
  return ok;
}

uint64_t GetLz77DecodedSize(std::span<const uint8_t> input, uint64_t limit) {
  uint64_t total = 0;
  size_t i = 0;
  while (i < input.size() && total <= limit) {
    uint8_t b = input[i++];
    if (b >= 1 && b <= kLastRawCount) {
      total += b;
      i += b;
    } else if (b < kFirstCopy) {
      total += 1;
    } else if (b < kFirstSpacePair) {
      if (i < input.size()) {
        total += (input[i] & 7) + kMinCopy;
      }
      ++i;
    } else {
      total += 2;
    }
  }
  return total;
}

}  // namespace nubrio
