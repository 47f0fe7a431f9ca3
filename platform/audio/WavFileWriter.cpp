/*
 * Writes PCM data behind a 44-byte RIFF header, with a thread of its own doing the block writes.
 * Append fills one block at a time; full blocks travel through m_written to the thread and come
 * back through m_empty, both guarded by m_lock. The header is written with zero sizes by Open and
 * again with the real ones by Finish, after the thread has ended. An open m_fd marks a file that
 * is still to be finished.
 */
#include "platform/audio/WavFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace nubrio::platform {

namespace {

// 12 bytes of RIFF and WAVE, 24 of the fmt chunk and 8 of the data chunk's head.
constexpr uint32_t kHeaderBytes = 44;
// Keeps the RIFF size, which is the data plus 36, within 32 bits.
constexpr uint32_t kMaxDataBytes = 0xFFFFFFFFu - kHeaderBytes;
// Devices play in small buffers; the file is written in large blocks, a
// few of them on their way at once.
constexpr size_t kBlockBytes = 1u << 19;
// Four blocks of 512 KiB hold at most 2 MiB of sound in memory.
constexpr size_t kBlocks = 4;

// Lowest byte first: 11025 is 0x2B11, so four bytes become 11 2B 00 00.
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

// All the bytes at the offset, however many calls that takes.
bool WriteAt(int fd, const char* data, size_t bytes, uint64_t at) {
  while (bytes > 0) {
    const ssize_t written = ::pwrite(fd, data, bytes, static_cast<off_t>(at));
    if (written < 0 && errno == EINTR) {
      continue;
    }
    // A write of nothing counts as a failure too, so the loop cannot spin without progress.
    if (written <= 0) {
      return false;
    }
    data += written;
    bytes -= static_cast<size_t>(written);
    at += static_cast<uint64_t>(written);
  }
  return true;
}

}  // namespace

WavFileWriter::~WavFileWriter() {
  if (m_fd >= 0) {
    (void)Finish();
  }
}

bool WavFileWriter::Open(const std::string& path, const WAVEFORMATEX& format) {
  m_path = path;
  m_temporaryPath = path + ".part";
  m_format = format;
  m_fd = ::open(m_temporaryPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (m_fd < 0) {
    return false;
  }
  // The first block is the one to fill and the other three wait in m_empty.
  for (size_t i = 0; i < kBlocks; ++i) {
    auto block = std::make_unique<Block>();
    block->bytes.resize(kBlockBytes);
    (i == 0 ? m_filling : m_empty.emplace_back()) = std::move(block);
  }
  if (!WriteHeader()) {
    ::close(m_fd);
    m_fd = -1;
    std::remove(m_temporaryPath.c_str());
    return false;
  }
  // The thread starts last, so the failures above have none to join.
  m_writer = std::thread([this] { WriteBlocks(); });
  return true;
}

bool WavFileWriter::WriteHeader() {
  std::array<uint8_t, kHeaderBytes> header{};
  PutTag(header, 0, "RIFF");
  // The size leaves out the first 8 bytes of the file: 100 bytes of data give 136.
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
  return WriteAt(m_fd, reinterpret_cast<const char*>(header.data()), header.size(), 0);
}

void WavFileWriter::Append(const char* data, size_t bytes) {
  if (m_fd < 0) {
    return;
  }
  const size_t room = kMaxDataBytes - m_dataBytes;
  size_t left = bytes < room ? bytes : room;
  m_dataBytes += static_cast<uint32_t>(left);
  while (left > 0) {
    Block& block = *m_filling;
    const size_t take = std::min(left, block.bytes.size() - block.used);
    std::memcpy(block.bytes.data() + block.used, data, take);
    block.used += take;
    data += take;
    left -= take;
    // A full block goes off at once, so m_filling has room whenever the loop comes round.
    if (block.used == block.bytes.size()) {
      HandOver();
    }
  }
}

// Waits while all the other blocks are on their way. The writer gives blocks back even after a
// failed write, so a full disk does not leave the caller waiting here.
void WavFileWriter::HandOver() {
  std::unique_lock lock(m_lock);
  m_written.push_back(std::move(m_filling));
  m_changed.notify_all();
  m_changed.wait(lock, [this] { return !m_empty.empty(); });
  m_filling = std::move(m_empty.back());
  m_empty.pop_back();
}

// Blocks are written in the order they came, each at its place after the
// header; once a write fails the rest only go back empty. Each block's
// pages start on their way to the disk as soon as it is written, so that
// the sync at the end waits for little.
void WavFileWriter::WriteBlocks() {
  uint64_t at = kHeaderBytes;
  for (;;) {
    std::unique_ptr<Block> block;
    bool failed = false;
    {
      std::unique_lock lock(m_lock);
      m_changed.wait(lock, [this] { return !m_written.empty() || m_closing; });
      // Closing alone does not end the thread: the blocks still queued are written first.
      if (m_written.empty()) {
        return;
      }
      block = std::move(m_written.front());
      m_written.pop_front();
      failed = m_failed;
    }
    // The write runs without the lock, so a block can be handed over meanwhile.
    const bool ok = failed || WriteBlock(*block, at);
    at += block->used;
    // Emptied before it goes back, since Append continues from used.
    block->used = 0;
    std::lock_guard lock(m_lock);
    m_failed = m_failed || !ok;
    m_empty.push_back(std::move(block));
    m_changed.notify_all();
  }
}

// The early start of the disk write is only a help, so its result is ignored; fsync in Finish
// decides whether the data arrived.
bool WavFileWriter::WriteBlock(const Block& block, uint64_t at) {
  if (!WriteAt(m_fd, block.bytes.data(), block.used, at)) {
    return false;
  }
  (void)::sync_file_range(m_fd, static_cast<off_t>(at), static_cast<off_t>(block.used), SYNC_FILE_RANGE_WRITE);
  return true;
}

bool WavFileWriter::Finish() {
  if (m_fd < 0) {
    return false;
  }
  {
    std::lock_guard lock(m_lock);
    // The last block is usually only partly full, and an empty one is not worth a write.
    if (m_filling->used > 0) {
      m_written.push_back(std::move(m_filling));
    }
    m_closing = true;
    m_changed.notify_all();
  }
  m_writer.join();
  // After the join m_failed needs no lock. The sync comes before the rename, so the target's name
  // is given only to data already synced.
  bool ok = !m_failed && WriteHeader() && ::fsync(m_fd) == 0;
  // The close stands first so that it runs even when something failed before.
  ok = ::close(m_fd) == 0 && ok;
  m_fd = -1;
  if (ok) {
    ok = std::rename(m_temporaryPath.c_str(), m_path.c_str()) == 0;
  }
  if (!ok) {
    // Only the temporary file is removed; what the target held before stays.
    std::remove(m_temporaryPath.c_str());
  }
  return ok;
}

}  // namespace nubrio::platform
