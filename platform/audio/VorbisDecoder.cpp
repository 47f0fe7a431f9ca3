/*
 * Decodes Ogg Vorbis through Tremor, with the caller's input wrapped so that a stream cut off in
 * its last page can still be played. Open looks for such a cut, opens what lies before it to learn
 * the block sizes, has the cut page rebuilt, and opens again with the rebuilt page attached.
 * Tremor reaches the input through four C callbacks whose source pointer is the wrapper. The
 * remaining calls pass straight to Tremor once m_open is set and return OV_EINVAL or false before
 * that.
 */
#include "platform/audio/VorbisDecoder.h"

#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/audio/OggCutTail.h"

namespace nubrio::platform {

namespace {

// The caller's input, served whole, or up to a cut page followed by that
// page rebuilt (OggCutTail).
class TailedInput final : public VorbisInput {
 public:
  explicit TailedInput(VorbisInput& input) : m_input(input) {}

  // Switches from passing calls through to serving wholeEnd bytes of the input and then the tail.
  // Open calls it first with an empty tail and again with the rebuilt page, so the offset goes
  // back to the start each time.
  void EndAt(uint64_t wholeEnd, std::vector<uint8_t> tail) {
    m_cut = true;
    m_wholeEnd = wholeEnd;
    m_tail = std::move(tail);
    m_offset = 0;
  }

  size_t Read(void* buffer, size_t bytes) override {
    if (!m_cut) {
      return m_input.Read(buffer, bytes);
    }
    auto* out = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    // A read may span both parts: with wholeEnd 1000 and a tail of 50, asking for 200 bytes at 900
    // takes 100 from the input and 50 from the tail, and returns 150.
    if (m_offset < m_wholeEnd) {
      const size_t wanted = static_cast<size_t>(std::min<uint64_t>(bytes, m_wholeEnd - m_offset));
      // The position served is m_offset, not the input's own, so the input is moved there before
      // each read.
      if (m_input.Seek(static_cast<int64_t>(m_offset), SEEK_SET) != 0) {
        return 0;
      }
      done = m_input.Read(out, wanted);
      m_offset += done;
      // A short read stops here; going on to the tail would join it to bytes that do not precede
      // it.
      if (done < wanted) {
        return done;
      }
    }
    if (m_offset >= m_wholeEnd && done < bytes) {
      const uint64_t at = m_offset - m_wholeEnd;
      const size_t take =
          at < m_tail.size() ? static_cast<size_t>(std::min<uint64_t>(bytes - done, m_tail.size() - at)) : 0;
      std::copy_n(m_tail.begin() + static_cast<ptrdiff_t>(at), take, out + done);
      done += take;
      m_offset += take;
    }
    return done;
  }

  int Seek(int64_t offset, int origin) override {
    if (!m_cut) {
      return m_input.Seek(offset, origin);
    }
    if (origin != SEEK_SET && origin != SEEK_CUR && origin != SEEK_END) {
      return -1;
    }
    const auto size = static_cast<int64_t>(m_wholeEnd + m_tail.size());
    const int64_t base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? static_cast<int64_t>(m_offset) : size;
    int64_t target = 0;
    // A sum too large for int64_t goes to the end. Other targets are clamped as well, so seeking
    // to 2000 in a stream of 1050 bytes lands at 1050 and still succeeds.
    if (__builtin_add_overflow(base, offset, &target)) {
      target = offset < 0 ? 0 : size;
    }
    m_offset = static_cast<uint64_t>(std::clamp<int64_t>(target, 0, size));
    return 0;
  }

  int64_t Tell() override { return m_cut ? static_cast<int64_t>(m_offset) : m_input.Tell(); }

 private:
  VorbisInput& m_input;
  bool m_cut = false;
  uint64_t m_wholeEnd = 0;
  std::vector<uint8_t> m_tail;
  uint64_t m_offset = 0;
};

}  // namespace

// Tremor keeps a pointer to tailed, so both live together on the heap, where their addresses do
// not change.
struct VorbisDecoder::State {
  explicit State(VorbisInput& input) : tailed(input) {}

  TailedInput tailed;
  OggVorbis_File file{};
};

namespace {

size_t ReadInput(void* buffer, size_t size, size_t count, void* source) {
  // Tremor asks for bytes (size 1); a product that overflows asks for
  // more than any input holds.
  const size_t bytes = size != 0 && count > SIZE_MAX / size ? SIZE_MAX : size * count;
  return static_cast<VorbisInput*>(source)->Read(buffer, bytes);
}

int SeekInput(void* source, ogg_int64_t offset, int origin) {
  return static_cast<VorbisInput*>(source)->Seek(offset, origin);
}

// The input belongs to the caller, so ov_clear closes nothing and Open can read the same input a
// second time.
int CloseInput(void* /*source*/) { return 0; }

// The block size of a packet of the stream's link with that serial.
OggCutTail::BlockSize BlockSizeOf(OggVorbis_File& file, uint32_t serial) {
  vorbis_info* info = nullptr;
  for (long link = 0; link < ov_streams(&file); ++link) {
    if (static_cast<uint32_t>(ov_serialnumber(&file, static_cast<int>(link))) == serial) {
      info = ov_info(&file, static_cast<int>(link));
    }
  }
  // The function keeps a pointer into the opened file's stream information, so it must be used
  // before ov_clear. Without a matching serial, or with no bytes, it answers -1.
  return [info](std::span<const uint8_t> start) -> long {
    if (info == nullptr || start.empty()) {
      return -1;
    }
    std::vector<unsigned char> bytes(start.begin(), start.end());
    ogg_packet packet{};
    packet.packet = bytes.data();
    packet.bytes = static_cast<long>(bytes.size());
    packet.granulepos = -1;
    return vorbis_packet_blocksize(info, &packet);
  };
}

long TellInput(void* source) { return static_cast<long>(static_cast<VorbisInput*>(source)->Tell()); }

}  // namespace

VorbisDecoder::VorbisDecoder() = default;

// State must still exist when Tremor is cleared. A failed Open has already dropped it and left
// m_open false.
VorbisDecoder::~VorbisDecoder() {
  if (m_open) {
    ov_clear(&m_state->file);
  }
}

bool VorbisDecoder::Open(VorbisInput& input) {
  if (m_open) {
    return false;
  }
  m_state = std::make_unique<State>(input);
  OggCutTail cut;
  const bool wasCut = cut.Find(input);
  (void)input.Seek(0, SEEK_SET);
  if (wasCut) {
    // What comes before the cut page tells the block sizes of the packets
    // in it.
    m_state->tailed.EndAt(cut.WholeEnd(), {});
  }
  const ov_callbacks callbacks{ReadInput, SeekInput, CloseInput, TellInput};
  if (ov_open_callbacks(&m_state->tailed, &m_state->file, nullptr, 0, callbacks) != 0) {
    m_state.reset();
    return false;
  }
  // An empty result means the page could not be rebuilt; the first opening is then kept and the
  // stream ends with its last whole page.
  if (wasCut) {
    std::vector<uint8_t> tail = cut.Rebuild(BlockSizeOf(m_state->file, cut.Serial()));
    if (!tail.empty()) {
      ov_clear(&m_state->file);
      m_state->tailed.EndAt(cut.WholeEnd(), std::move(tail));
      // Tremor works out the links and the length while opening, so the added page counts only
      // after a new open.
      if (ov_open_callbacks(&m_state->tailed, &m_state->file, nullptr, 0, callbacks) != 0) {
        m_state.reset();
        return false;
      }
    }
  }
  // Opening a chained stream leaves Tremor at its last link: decoding
  // starts at the first one.
  if (ov_streams(&m_state->file) > 1 && ov_raw_seek(&m_state->file, 0) != 0) {
    ov_clear(&m_state->file);
    m_state.reset();
    return false;
  }
  m_open = true;
  return true;
}

bool VorbisDecoder::Info(int& channels, long& rate) {
  if (!m_open) {
    return false;
  }
  // Link -1 asks for the link being decoded, so the answer can change as a chained stream is read.
  const vorbis_info* info = ov_info(&m_state->file, -1);
  if (info == nullptr) {
    return false;
  }
  channels = info->channels;
  rate = info->rate;
  return true;
}

long VorbisDecoder::Read(char* buffer, int bytes) {
  if (!m_open) {
    return OV_EINVAL;
  }
  // The link number is not passed on; a caller that must notice a new format between links has to
  // ask Info again.
  int link = 0;
  return ov_read(&m_state->file, buffer, bytes, &link);
}

int64_t VorbisDecoder::TimeTotal() { return m_open ? ov_time_total(&m_state->file, -1) : OV_EINVAL; }

int64_t VorbisDecoder::TimeTell() { return m_open ? ov_time_tell(&m_state->file) : OV_EINVAL; }

int VorbisDecoder::TimeSeek(int64_t ms) { return m_open ? ov_time_seek(&m_state->file, ms) : OV_EINVAL; }

}  // namespace nubrio::platform
