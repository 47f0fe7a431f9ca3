#include "platform/audio/VorbisDecoder.h"

#include <tremor/ivorbisfile.h>

#include <cstdint>

namespace nubrio::platform {

struct VorbisDecoder::State {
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

int CloseInput(void* /*source*/) { return 0; }

long TellInput(void* source) { return static_cast<long>(static_cast<VorbisInput*>(source)->Tell()); }

}  // namespace

VorbisDecoder::VorbisDecoder() = default;

VorbisDecoder::~VorbisDecoder() {
  if (m_open) {
    ov_clear(&m_state->file);
  }
}

bool VorbisDecoder::Open(VorbisInput& input) {
  if (m_open) {
    return false;
  }
  m_state = std::make_unique<State>();
  const ov_callbacks callbacks{ReadInput, SeekInput, CloseInput, TellInput};
  if (ov_open_callbacks(&input, &m_state->file, nullptr, 0, callbacks) != 0) {
    m_state.reset();
    return false;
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
  int link = 0;
  return ov_read(&m_state->file, buffer, bytes, &link);
}

int64_t VorbisDecoder::TimeTotal() { return m_open ? ov_time_total(&m_state->file, -1) : OV_EINVAL; }

int64_t VorbisDecoder::TimeTell() { return m_open ? ov_time_tell(&m_state->file) : OV_EINVAL; }

int VorbisDecoder::TimeSeek(int64_t ms) { return m_open ? ov_time_seek(&m_state->file, ms) : OV_EINVAL; }

}  // namespace nubrio::platform
