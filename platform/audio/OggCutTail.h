#pragma once

// A stream cut short (a download that stopped) ends inside a page, and a
// page that lacks its tail is lost whole to the decoder, with every packet
// that it holds whole. The cut page is found by walking the pages from the
// stream's start, and rebuilt with the packets that it holds whole: its
// lacing cut after the last of them, its granule position worked out from
// the packets' block sizes as the encoder's would have been at that packet,
// its checksum made anew. A stream that does not chain page after page from
// its start to the cut is left as it is.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/audio/VorbisDecoder.h"

namespace nubrio::platform {

class OggCutTail {
 public:
  // The block size of an audio packet from its first bytes; negative for a
  // header packet or one that cannot be read.
  using BlockSize = std::function<long(std::span<const uint8_t> packetStart)>;

  // Whether the input ends inside a page whose head and lacing are whole;
  // reads the input and leaves its offset anywhere.
  [[nodiscard]] bool Find(VorbisInput& input);
  // Where the cut page starts: the stream is whole before it.
  [[nodiscard]] uint64_t WholeEnd() const { return m_wholeEnd; }
  [[nodiscard]] uint32_t Serial() const { return m_serial; }
  // The cut page with the packets it holds whole; empty when it holds none,
  // or when the packet before them cannot be told.
  [[nodiscard]] std::vector<uint8_t> Rebuild(const BlockSize& blockSize) const;

  // What the walk knows of one logical stream.
  struct Stream {
    int64_t granule = -1;  // of the last page that ends a packet
    bool inPacket = false;
    // The first bytes of the last packet ended and of the one going on;
    // empty when its start was lost.
    std::vector<uint8_t> last;
    std::vector<uint8_t> pending;
  };

 private:
  uint64_t m_wholeEnd = 0;
  uint32_t m_serial = 0;
  std::vector<uint8_t> m_head;    // the cut page's head
  std::vector<uint8_t> m_lacing;  // its lacing values
  std::vector<uint8_t> m_body;    // the body bytes that are there
  Stream m_before;                // its stream before the cut page
};

}  // namespace nubrio::platform
