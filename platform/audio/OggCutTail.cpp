#include "platform/audio/OggCutTail.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <numeric>

namespace nubrio::platform {

namespace {

constexpr size_t kHeadSize = 27;
constexpr size_t kCountAt = 26;
constexpr size_t kGranuleAt = 6;
constexpr size_t kSerialAt = 14;
constexpr size_t kChecksumAt = 22;
constexpr uint8_t kContinuedFlag = 1;
constexpr uint8_t kLastSegment = 255;
// A block size is read from a packet's first bits: a type bit and at most
// six bits of mode.
constexpr size_t kStartBytes = 4;
constexpr uint64_t kMaxPageSize = kHeadSize + 255 + 255 * 255;

uint32_t ReadLittle32(const uint8_t* bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

int64_t ReadLittle64(const uint8_t* bytes) {
  return static_cast<int64_t>(uint64_t{ReadLittle32(bytes)} | uint64_t{ReadLittle32(bytes + 4)} << 32);
}

void WriteLittle(uint8_t* bytes, uint64_t value, size_t width) {
  for (size_t i = 0; i < width; ++i) {
    bytes[i] = static_cast<uint8_t>(value >> (8 * i));
  }
}

// The page checksum: CRC-32 of polynomial 0x04C11DB7, not reflected, from 0.
uint32_t PageChecksum(std::span<const uint8_t> page) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> made{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t value = i << 24;
      for (int bit = 0; bit < 8; ++bit) {
        value = (value & 0x80000000u) != 0 ? (value << 1) ^ 0x04C11DB7u : value << 1;
      }
      made[i] = value;
    }
    return made;
  }();
  uint32_t checksum = 0;
  for (uint8_t byte : page) {
    checksum = (checksum << 8) ^ table[((checksum >> 24) ^ byte) & 0xFF];
  }
  return checksum;
}

bool ReadAt(VorbisInput& input, uint64_t offset, uint8_t* buffer, size_t size) {
  if (offset > INT64_MAX || input.Seek(static_cast<int64_t>(offset), SEEK_SET) != 0) {
    return false;
  }
  size_t got = 0;
  while (got < size) {
    const size_t read = input.Read(buffer + got, size - got);
    if (read == 0) {
      break;
    }
    got += read;
  }
  return got == size;
}

// Whether the last page the tail shows ends where the input ends: the
// stream is whole, and the walk from its start is spared.
bool EndsWithWholePage(VorbisInput& input, uint64_t size) {
  const uint64_t length = std::min(size, kMaxPageSize);
  std::vector<uint8_t> tail(length);
  if (!ReadAt(input, size - length, tail.data(), tail.size())) {
    return false;
  }
  for (size_t at = tail.size() >= kHeadSize ? tail.size() - kHeadSize + 1 : 0; at-- > 0;) {
    if (std::memcmp(tail.data() + at, "OggS", 4) != 0) {
      continue;
    }
    const size_t count = tail[at + kCountAt];
    if (at + kHeadSize + count > tail.size()) {
      return false;
    }
    const uint64_t body =
        std::accumulate(tail.begin() + static_cast<ptrdiff_t>(at + kHeadSize),
                        tail.begin() + static_cast<ptrdiff_t>(at + kHeadSize + count), uint64_t{0});
    return at + kHeadSize + count + body == tail.size();
  }
  return false;
}

// Walks one page's packets as far as its lacing and body are whole; ended
// is told of each packet the page ends, with the segments and body bytes
// used up to its end.
template <typename Ended>
void WalkPackets(OggCutTail::Stream& stream, bool continued, std::span<const uint8_t> lacing,
                 std::span<const uint8_t> body, Ended ended) {
  // A packet said to go on whose start was never seen is one of lost
  // start; one going on that the page does not go on with is lost.
  if (continued != stream.inPacket) {
    stream.pending.clear();
  }
  stream.inPacket = continued;
  size_t at = 0;
  for (size_t segment = 0; segment < lacing.size() && at + lacing[segment] <= body.size(); ++segment) {
    const size_t value = lacing[segment];
    if (!stream.inPacket) {
      stream.pending.assign(body.begin() + static_cast<ptrdiff_t>(at),
                            body.begin() + static_cast<ptrdiff_t>(at + std::min(value, kStartBytes)));
      stream.inPacket = true;
    }
    at += value;
    if (value < kLastSegment) {
      stream.inPacket = false;
      stream.last = stream.pending;
      ended(stream.last, segment + 1, at);
    }
  }
}

}  // namespace

bool OggCutTail::Find(VorbisInput& input) {
  if (input.Seek(0, SEEK_END) != 0 || input.Tell() <= 0) {
    return false;
  }
  const auto size = static_cast<uint64_t>(input.Tell());
  if (EndsWithWholePage(input, size)) {
    return false;
  }
  std::map<uint32_t, Stream> streams;
  std::vector<uint8_t> head(kHeadSize);
  std::vector<uint8_t> lacing;
  std::vector<uint8_t> body;
  for (uint64_t offset = 0; size - offset >= kHeadSize;) {
    if (!ReadAt(input, offset, head.data(), kHeadSize) || std::memcmp(head.data(), "OggS", 4) != 0 ||
        head[4] != 0) {
      return false;
    }
    lacing.resize(head[kCountAt]);
    if (size - offset - kHeadSize < lacing.size() ||
        !ReadAt(input, offset + kHeadSize, lacing.data(), lacing.size())) {
      return false;
    }
    const uint64_t bodyAt = offset + kHeadSize + lacing.size();
    const uint64_t bodySize = std::accumulate(lacing.begin(), lacing.end(), uint64_t{0});
    body.resize(std::min(bodySize, size - bodyAt));
    if (!ReadAt(input, bodyAt, body.data(), body.size())) {
      return false;
    }
    const uint32_t serial = ReadLittle32(head.data() + kSerialAt);
    Stream& stream = streams[serial];
    if (body.size() < bodySize) {
      m_wholeEnd = offset;
      m_serial = serial;
      m_head = head;
      m_lacing = lacing;
      m_body = body;
      m_before = stream;
      return true;
    }
    WalkPackets(stream, (head[5] & kContinuedFlag) != 0, lacing, body, [](const auto&, size_t, size_t) {});
    const int64_t granule = ReadLittle64(head.data() + kGranuleAt);
    if (granule != -1) {
      stream.granule = granule;
    }
    offset = bodyAt + bodySize;
  }
  return false;
}

std::vector<uint8_t> OggCutTail::Rebuild(const BlockSize& blockSize) const {
  Stream stream = m_before;
  if (stream.granule < 0 || stream.last.empty()) {
    return {};
  }
  // Each audio packet gives the samples between the middles of its block
  // and the one before: a quarter of each; the first after the headers
  // gives none.
  long previous = blockSize(stream.last);
  int64_t granule = stream.granule;
  size_t segments = 0;
  size_t bodyEnd = 0;
  bool readable = true;
  WalkPackets(stream, (m_head[5] & kContinuedFlag) != 0, m_lacing, m_body,
              [&](const std::vector<uint8_t>& start, size_t segmentsUsed, size_t bodyUsed) {
                const long size = start.empty() ? -1 : blockSize(start);
                readable = readable && !start.empty();
                if (!readable) {
                  return;
                }
                if (size > 0 && previous > 0) {
                  granule += previous / 4 + size / 4;
                }
                previous = size;
                segments = segmentsUsed;
                bodyEnd = bodyUsed;
              });
  if (segments == 0) {
    return {};
  }
  std::vector<uint8_t> page = m_head;
  page[kCountAt] = static_cast<uint8_t>(segments);
  WriteLittle(page.data() + kGranuleAt, static_cast<uint64_t>(granule), 8);
  WriteLittle(page.data() + kChecksumAt, 0, 4);
  page.insert(page.end(), m_lacing.begin(), m_lacing.begin() + static_cast<ptrdiff_t>(segments));
  page.insert(page.end(), m_body.begin(), m_body.begin() + static_cast<ptrdiff_t>(bodyEnd));
  WriteLittle(page.data() + kChecksumAt, PageChecksum(page), 4);
  return page;
}

}  // namespace nubrio::platform
