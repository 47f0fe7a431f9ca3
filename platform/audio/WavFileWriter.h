#pragma once

// Writes what a device plays as a RIFF WAVE file of the device's format.
// The bytes go to a temporary sibling that is renamed over the target when
// the file is finished, so the target is always a whole file. The device
// thread only copies what it plays into large blocks; a writer thread of
// the file's own hands them to the file system, so that playing (and the
// decoding behind it) never waits for a write unless every block is on
// its way.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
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
  // Writes the sizes, makes the file durable and renames it over the target.
  [[nodiscard]] bool Finish();

 private:
  struct Block {
    std::vector<char> bytes;
    size_t used = 0;
  };

  [[nodiscard]] bool WriteHeader();
  // The block being filled goes to the writer; an empty one comes back.
  void HandOver();
  void WriteBlocks();
  [[nodiscard]] bool WriteBlock(const Block& block, uint64_t at);

  int m_fd = -1;
  std::string m_path;
  std::string m_temporaryPath;
  WAVEFORMATEX m_format;
  uint32_t m_dataBytes = 0;
  std::unique_ptr<Block> m_filling;

  std::thread m_writer;
  std::mutex m_lock;
  std::condition_variable m_changed;
  std::deque<std::unique_ptr<Block>> m_written;  // in the order of the file
  std::vector<std::unique_ptr<Block>> m_empty;
  bool m_closing = false;
  bool m_failed = false;
};

}  // namespace nubrio::platform
