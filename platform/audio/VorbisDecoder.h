#pragma once

// An Ogg Vorbis stream decoded by Tremor, the integer-only decoder, over
// input that the caller supplies through VorbisInput. The calls keep
// Tremor's meanings and results (ov_open_callbacks, ov_read, ov_info,
// ov_time_*); the decoder state stays hidden here.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace nubrio::platform {

// Results of Read besides a byte count (Tremor's codes).
inline constexpr long kVorbisHole = -3;

class VorbisInput {
 public:
  virtual ~VorbisInput() = default;
  // Bytes read into the buffer; 0 at the end or on failure.
  virtual size_t Read(void* buffer, size_t bytes) = 0;
  // Origin 0 start, 1 the read offset, 2 the end; 0 on success, -1 when
  // the input cannot seek.
  virtual int Seek(int64_t offset, int origin) = 0;
  virtual int64_t Tell() = 0;
};

class VorbisDecoder {
 public:
  VorbisDecoder();
  ~VorbisDecoder();
  VorbisDecoder(const VorbisDecoder&) = delete;
  VorbisDecoder& operator=(const VorbisDecoder&) = delete;

  // Opens the stream; the input must outlive the decoder. False when it is
  // not an Ogg Vorbis stream or cannot be read.
  [[nodiscard]] bool Open(VorbisInput& input);
  [[nodiscard]] bool IsOpen() const { return m_open; }
  // Of the current link; false when there is no stream information.
  [[nodiscard]] bool Info(int& channels, long& rate);
  // Interleaved 16-bit little-endian samples: bytes written, 0 at the end,
  // or a negative Tremor code (kVorbisHole for a gap in the data).
  [[nodiscard]] long Read(char* buffer, int bytes);
  // Milliseconds, or a negative Tremor code.
  [[nodiscard]] int64_t TimeTotal();
  [[nodiscard]] int64_t TimeTell();
  // 0 on success.
  [[nodiscard]] int TimeSeek(int64_t ms);

 private:
  struct State;
  std::unique_ptr<State> m_state;
  bool m_open = false;
};

}  // namespace nubrio::platform
