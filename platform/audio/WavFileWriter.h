#pragma once

// Writes what a device plays as a RIFF WAVE file of the device's format.
// The bytes go to a temporary sibling that is renamed over the target when
// the file is finished, so the target is always a whole file.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/audio/WaveTypes.h"

namespace nubrio::platform {

class WavFileWriter {
 public:
  WavFileWriter() = default;
  // Finishes the file.
  ~WavFileWriter();
  WavFileWriter(const WavFileWriter&) = delete;
  WavFileWriter& operator=(const WavFileWriter&) = delete;

  [[nodiscard]] bool Open(const std::string& path, const WAVEFORMATEX& format);
  // Bytes past what a RIFF file can count are dropped.
  void Append(const char* data, size_t bytes);
  // Writes the sizes and renames the file over the target.
  [[nodiscard]] bool Finish();

 private:
  [[nodiscard]] bool WriteHeader();

  std::FILE* m_file = nullptr;
  std::vector<char> m_buffer;
  std::string m_path;
  std::string m_temporaryPath;
  WAVEFORMATEX m_format;
  uint32_t m_dataBytes = 0;
  bool m_failed = false;
};

}  // namespace nubrio::platform
