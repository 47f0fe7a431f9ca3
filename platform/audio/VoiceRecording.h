#pragma once

// A recording of what a sound input hears into a RIFF WAVE file. The file
// is written to a temporary sibling as the samples are taken and renamed
// over the target when the recording is finished, so the target is always
// a whole file: the last note, or the new one.

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/audio/CaptureDevice.h"
#include "platform/audio/WavFileWriter.h"

namespace nubrio::platform {

class VoiceRecording {
 public:
  // Voice notes: 16-bit mono at 11025 Hz.
  [[nodiscard]] static WAVEFORMATEX NoteFormat();

  VoiceRecording() = default;
  // Finishes the file.
  ~VoiceRecording();
  VoiceRecording(const VoiceRecording&) = delete;
  VoiceRecording& operator=(const VoiceRecording&) = delete;

  // Starts recording from the device into the host file (its folder made
  // when missing); false when the file cannot be made.
  [[nodiscard]] bool Start(std::unique_ptr<CaptureDevice> device, const std::filesystem::path& file);
  // Writes what the device heard since the last call.
  void Take();
  // Takes the rest and finishes the file: true when it was written whole.
  // The device is closed.
  [[nodiscard]] bool Finish();
  [[nodiscard]] bool IsRecording() const { return m_device != nullptr; }
  // Milliseconds recorded so far.
  [[nodiscard]] uint64_t RecordedMs() const;

 private:
  std::unique_ptr<CaptureDevice> m_device;
  WAVEFORMATEX m_format;
  WavFileWriter m_writer;
  std::vector<char> m_buffer;
  uint64_t m_bytes = 0;
};

}  // namespace nubrio::platform
