#include "platform/audio/WavFileWriter.h"

#include <unistd.h>

#include <array>
#include <cstdio>

namespace nubrio::platform {

namespace {

constexpr uint32_t kHeaderBytes = 44;
constexpr uint32_t kMaxDataBytes = 0xFFFFFFFFu - kHeaderBytes;
// Devices play in small buffers; the file is written in large blocks.
constexpr size_t kWriteBlockBytes = 1u << 20;

void PutLittle(std::array<uint8_t, kHeaderBytes>& header, size_t at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    header[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
  }
}

void PutTag(std::array<uint8_t, kHeaderBytes>& header, size_t at, const char* tag) {
  for (size_t i = 0; i < 4; ++i) {
    header[at + i] = static_cast<uint8_t>(tag[i]);
  }
}

}  // namespace

WavFileWriter::~WavFileWriter() {
  if (m_file != nullptr) {
    (void)Finish();
  }
}

bool WavFileWriter::Open(const std::string& path, const WAVEFORMATEX& format) {
  m_path = path;
  m_temporaryPath = path + ".part";
  m_format = format;
  m_file = std::fopen(m_temporaryPath.c_str(), "wb");
  if (m_file == nullptr) {
    return false;
  }
  m_buffer.resize(kWriteBlockBytes);
  (void)std::setvbuf(m_file, m_buffer.data(), _IOFBF, m_buffer.size());
  return WriteHeader();
}

bool WavFileWriter::WriteHeader() {
  std::array<uint8_t, kHeaderBytes> header{};
  PutTag(header, 0, "RIFF");
  PutLittle(header, 4, m_dataBytes + kHeaderBytes - 8, 4);
  PutTag(header, 8, "WAVE");
  PutTag(header, 12, "fmt ");
  PutLittle(header, 16, 16, 4);
  PutLittle(header, 20, WAVE_FORMAT_PCM, 2);
  PutLittle(header, 22, m_format.nChannels, 2);
  PutLittle(header, 24, m_format.nSamplesPerSec, 4);
  PutLittle(header, 28, m_format.nAvgBytesPerSec, 4);
  PutLittle(header, 32, m_format.nBlockAlign, 2);
  PutLittle(header, 34, m_format.wBitsPerSample, 2);
  PutTag(header, 36, "data");
  PutLittle(header, 40, m_dataBytes, 4);
  return std::fseek(m_file, 0, SEEK_SET) == 0 && std::fwrite(header.data(), 1, header.size(), m_file) == header.size();
}

void WavFileWriter::Append(const char* data, size_t bytes) {
  if (m_file == nullptr || m_failed) {
    return;
  }
  const size_t room = kMaxDataBytes - m_dataBytes;
  const size_t take = bytes < room ? bytes : room;
  if (std::fwrite(data, 1, take, m_file) != take) {
    m_failed = true;
    return;
  }
  m_dataBytes += static_cast<uint32_t>(take);
}

bool WavFileWriter::Finish() {
  if (m_file == nullptr) {
    return false;
  }
  bool ok = !m_failed && WriteHeader() && std::fflush(m_file) == 0 && ::fsync(::fileno(m_file)) == 0;
  ok = std::fclose(m_file) == 0 && ok;
  m_file = nullptr;
  if (ok) {
    ok = std::rename(m_temporaryPath.c_str(), m_path.c_str()) == 0;
  }
  if (!ok) {
    std::remove(m_temporaryPath.c_str());
  }
  return ok;
}

}  // namespace nubrio::platform
