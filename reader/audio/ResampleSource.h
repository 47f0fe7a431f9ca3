#pragma once

// A source that converts another source's rate and channels to a format
// the device takes, through a Resampler.

#include "core/containers/RefCounted.h"
#include "reader/audio/AudioSource.h"
#include "reader/audio/Resampler.h"

namespace nubrio {

class ResampleSource final : public AudioSource {
 public:
  explicit ResampleSource(RefPtr<AudioSource> inner) : m_inner(std::move(inner)) {}

  // True when the inner source's format converts to this one.
  [[nodiscard]] bool SetOutputFormat(const AudioFormat& format);

  [[nodiscard]] bool GetFormat(AudioFormat& format) override;
  [[nodiscard]] bool Read(void* buffer, uint32_t size, uint32_t& read) override;
  [[nodiscard]] bool IsReady() override { return m_inner->IsReady(); }
  [[nodiscard]] int32_t GetDuration() override { return m_inner->GetDuration(); }
  [[nodiscard]] int32_t GetPosition() override { return m_inner->GetPosition(); }
  [[nodiscard]] bool Seek(int32_t seconds) override;

 private:
  static uint32_t ReadInner(void* context, void* buffer, uint32_t size);

  RefPtr<AudioSource> m_inner;
  Resampler m_resampler;
  bool m_ready = false;
};

}  // namespace nubrio
