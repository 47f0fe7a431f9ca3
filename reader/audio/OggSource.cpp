/*
 * Decodes an Ogg Vorbis stream from a book resource into PCM. The constructor puts an input over
 * the data, opens the decoder on it and notes the format, and Read then fills the caller's buffer
 * piece by piece. A failure sticks in m_failed and stops further reads until Seek clears it.
 */
#include "reader/audio/OggSource.h"

#include <algorithm>
#include <climits>

namespace nubrio {

namespace {

// Rounds down, so 2999 ms is 2 seconds; a negative time becomes -1, for not known.
int32_t WholeSeconds(int64_t ms) {
  if (ms < 0) {
    return -1;
  }
  return static_cast<int32_t>(std::min<int64_t>(ms / 1000, INT32_MAX));
}

OggDataInput InputOver(BookResource* data, bool& holdsData) {
  holdsData = false;
  if (data == nullptr) {
    return OggDataInput(nullptr, nullptr, 0);
  }
  const uint8_t* bytes = nullptr;
  uint64_t size = 0;
  if (data->GetData(bytes, size)) {
    holdsData = true;
    return OggDataInput(data, bytes, size);
  }
  return OggDataInput(data, nullptr, data->Size());
}

}  // namespace

// The input is built from m_data, which therefore has to be declared, and so initialised, before
// it.
OggSource::OggSource(RefPtr<BookResource> data)
    : m_data(std::move(data)), m_input(InputOver(m_data.Get(), m_holdsData)) {
  if (m_decoder.Open(m_input) && !m_decoder.Info(m_channels, m_rate)) {
    m_failed = true;
  }
}

OggSource::~OggSource() {
  // Pairs with the successful GetData in InputOver, whose bytes the input points into for the
  // source's whole life.
  if (m_holdsData) {
    m_data->ReleaseData();
  }
}

bool OggSource::GetFormat(AudioFormat& format) {
  int channels = 0;
  long rate = 0;
  if (!m_decoder.Info(channels, rate) || channels <= 0 || rate <= 0 || rate > INT32_MAX) {
    return false;
  }
  format = AudioFormat();
  format.channels = static_cast<uint32_t>(channels);
  format.rate = static_cast<uint32_t>(rate);
  return true;
}

bool OggSource::Read(void* buffer, uint32_t size, uint32_t& read) {
  read = 0;
  auto* bytes = static_cast<char*>(buffer);
  int holes = 0;
  while (read < size && !m_failed) {
    const int piece = static_cast<int>(std::min<uint64_t>(size - read, INT_MAX));
    const long got = m_decoder.Read(bytes + read, piece);
    // A gap in the stream brings no bytes and is tried again, but more than kMaxHoles in a row
    // fail the source, so the loop ends.
    if (got == platform::kVorbisHole) {
      if (++holes > kMaxHoles) {
        m_failed = true;
      }
      continue;
    }
    if (got <= 0) {
      // Zero is the plain end of the stream; only a negative result is a failure.
      m_failed = got < 0;
      break;
    }
    int channels = 0;
    long rate = 0;
    // A chained Ogg stream can change its format midway. Such a piece is not counted in `read`, so
    // the caller never takes it for sound in the first format.
    if (!m_decoder.Info(channels, rate) || channels != m_channels || rate != m_rate) {
      m_failed = true;
      break;
    }
    holes = 0;
    read += static_cast<uint32_t>(std::min<long>(got, piece));
  }
  // Bytes gathered before a failure are still delivered; the next call then returns false.
  return read > 0;
}

int32_t OggSource::GetDuration() { return WholeSeconds(m_decoder.TimeTotal()); }

int32_t OggSource::GetPosition() { return WholeSeconds(m_decoder.TimeTell()); }

bool OggSource::Seek(int32_t seconds) {
  if (seconds < 0 || !m_decoder.IsOpen()) {
    return false;
  }
  m_failed = false;
  return m_decoder.TimeSeek(static_cast<int64_t>(seconds) * 1000) == 0;
}

}  // namespace nubrio
