/*
 * Pulls PCM from the inner source on demand: Read runs the resampler, which calls back through
 * ReadInner for the input bytes it needs. Until SetOutputFormat succeeds, reads give nothing.
 */
#include "reader/audio/ResampleSource.h"

namespace nubrio {

bool ResampleSource::SetOutputFormat(const AudioFormat& format) {
  AudioFormat in;
  m_ready = m_inner->GetFormat(in) && m_resampler.Setup(in, format);
  return m_ready;
}

bool ResampleSource::GetFormat(AudioFormat& format) {
  format = m_resampler.OutputFormat();
  return m_ready;
}

uint32_t ResampleSource::ReadInner(void* context, void* buffer, uint32_t size) {
  uint32_t read = 0;
  // Bytes that came before a failure are still good.
  (void)static_cast<AudioSource*>(context)->Read(buffer, size, read);
  return read;
}

bool ResampleSource::Read(void* buffer, uint32_t size, uint32_t& read) {
  read = m_ready ? m_resampler.Run(size, buffer, &ReadInner, m_inner.Get()) : 0;
  return read > 0;
}

bool ResampleSource::Seek(int32_t seconds) {
  // Input held from the old place must not be blended with samples from the new one.
  m_resampler.Reset();
  return m_inner->Seek(seconds);
}

}  // namespace nubrio
