#pragma once

// An Ogg Vorbis stream, a file or a book's records, decoded by Tremor
// through our own input over the data. The data's bytes are asked for in
// memory on the user-interface thread when the source is made, so that the
// device thread, decoding, reads nothing that the rest of the program
// changes.

#include <cstdint>

#include "book/document/BookResource.h"
#include "core/containers/RefCounted.h"
#include "platform/audio/VorbisDecoder.h"
#include "reader/audio/AudioSource.h"
#include "reader/audio/OggDataInput.h"

namespace nubrio {

class OggSource final : public AudioSource {
 public:
  // Gaps in the data (pages lost to damage) skipped in a row at most.
  static constexpr int kMaxHoles = 16;

  // Opens the decoder at once; a stream that does not open fails every
  // read.
  explicit OggSource(RefPtr<BookResource> data);
  ~OggSource() override;

  [[nodiscard]] bool IsOpen() const { return m_decoder.IsOpen(); }
  [[nodiscard]] bool GetFormat(AudioFormat& format) override;
  // A stream damaged midway gives what decodes, then nothing; so does a
  // chained stream whose next link changes the rate or the channels.
  [[nodiscard]] bool Read(void* buffer, uint32_t size, uint32_t& read) override;
  [[nodiscard]] bool IsReady() override { return m_data.Get() != nullptr; }
  [[nodiscard]] int32_t GetDuration() override;
  [[nodiscard]] int32_t GetPosition() override;
  [[nodiscard]] bool Seek(int32_t seconds) override;

 private:
  RefPtr<BookResource> m_data;
  bool m_holdsData = false;
  // A decoding error other than a gap, or a change of format: the stream
  // ends there.
  bool m_failed = false;
  // The format of the first link, which the whole stream must keep.
  int m_channels = 0;
  long m_rate = 0;
  OggDataInput m_input;
  platform::VorbisDecoder m_decoder;
};

}  // namespace nubrio
