#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>

namespace nubrio::tool {

// Output gathered in large blocks: text is converted straight into the
// block, which goes to the stream when it is full, so that a walk through a
// book makes a few large writes instead of one small string per chunk.
class BlockOutput {
 public:
  explicit BlockOutput(std::ostream& out) : m_out(out) {}
  BlockOutput(const BlockOutput&) = delete;
  BlockOutput& operator=(const BlockOutput&) = delete;
  ~BlockOutput() { (void)Flush(); }

  // UTF-16 units as UTF-8; false when they cannot be converted or written.
  [[nodiscard]] bool WriteUtf16AsUtf8(const char16_t* units, size_t count);
  [[nodiscard]] bool WriteBytes(const uint8_t* bytes, size_t count);
  // Writes what the block holds; false when the stream failed.
  [[nodiscard]] bool Flush();

 private:
  static constexpr size_t kBlockSize = 1 << 20;

  // Room for at least `count` more bytes; false when memory ran out or
  // the stream failed.
  [[nodiscard]] bool MakeRoom(size_t count);

  std::ostream& m_out;
  std::unique_ptr<uint8_t[]> m_block;
  size_t m_capacity = 0;
  size_t m_used = 0;
};

}  // namespace nubrio::tool
