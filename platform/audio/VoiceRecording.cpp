/*
 * Pulls samples from a capture device into a wave file each time the caller asks. Start takes the
 * device and opens the writer, Take drains what has been heard, and Finish drains once more before
 * closing both. A non-null m_device marks a recording in progress.
 */
#include "platform/audio/VoiceRecording.h"

#include <system_error>

namespace nubrio::platform {

namespace {

constexpr DWORD kNoteRate = 11025;
// The samples are taken in pieces of this size, so a long wait between
// two takes never needs more memory than one piece.
constexpr size_t kPieceBytes = 1u << 16;

}  // namespace

WAVEFORMATEX VoiceRecording::NoteFormat() { return MakePcmFormat(1, kNoteRate); }

VoiceRecording::~VoiceRecording() { (void)Finish(); }

bool VoiceRecording::Start(std::unique_ptr<CaptureDevice> device, const std::filesystem::path& file) {
  if (device == nullptr || m_device != nullptr) {
    return false;
  }
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  // On failure the device, taken by value, goes away with the parameter and m_device stays null.
  if (!m_writer.Open(file.string(), device->Format())) {
    return false;
  }
  m_buffer.resize(kPieceBytes);
  m_bytes = 0;
  m_format = device->Format();
  m_device = std::move(device);
  return true;
}

void VoiceRecording::Take() {
  if (m_device == nullptr) {
    return;
  }
  for (;;) {
    const size_t read = m_device->Read(m_buffer.data(), m_buffer.size());
    if (read == 0) {
      return;
    }
    m_writer.Append(m_buffer.data(), read);
    m_bytes += read;
  }
}

bool VoiceRecording::Finish() {
  if (m_device == nullptr) {
    return false;
  }
  // The last samples must be read before the device is closed.
  Take();
  m_device.reset();
  return m_writer.Finish();
}

uint64_t VoiceRecording::RecordedMs() const {
  // For notes, 11025 bytes at 22050 bytes a second give 500 ms.
  return m_format.nAvgBytesPerSec != 0 ? m_bytes * 1000 / m_format.nAvgBytesPerSec : 0;
}

}  // namespace nubrio::platform
