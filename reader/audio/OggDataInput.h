#pragma once

// The decoder's input over the data object of an Ogg source: reads at a
// read offset, seeks from the start, the offset or the end, clamped to the
// data. The bytes are read from memory when the data object could hand
// them out whole, else from the data object itself.

#include <cstdint>

#include "book/document/BookResource.h"
#include "platform/audio/VorbisDecoder.h"

namespace nubrio {

class OggDataInput final : public platform::VorbisInput {
 public:
  // The data must outlive the input; null makes an input that is never
  // ready.
  OggDataInput(BookResource* data, const uint8_t* bytes, uint64_t size)
      : m_data(data), m_bytes(bytes), m_size(size) {}

  size_t Read(void* buffer, size_t bytes) override;
  // -1 when the data is not there; a target before the start becomes 0,
  // one past the end the end.
  int Seek(int64_t offset, int origin) override;
  int64_t Tell() override { return static_cast<int64_t>(m_offset); }
  [[nodiscard]] uint64_t Offset() const { return m_offset; }

 private:
  BookResource* m_data;
  const uint8_t* m_bytes;
  uint64_t m_size;
  uint64_t m_offset = 0;
};

}  // namespace nubrio
