#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "core/stream/ByteStream.h"
#include "core/text/StringSlice.h"
#include "core/text/StringSliceArray.h"

namespace nubrio {

// Tags and strings inside a byte stream. Each new non-empty string is
// written once, in UTF-8, and takes the next pool index on both the writing
// and the reading side; a string seen before is written as its index.
//
// Wire form of a string, as one variable-length integer v and what follows:
// v = 0 is the empty string; an odd v names pool entry v >> 1; an even v is
// followed by v >> 1 bytes of UTF-8.
class StreamStringPool {
 public:
  // Binds the stream (not owned) and empties the pool.
  void Reset(ByteStream* stream);

  void WriteTag(std::uint8_t tag);
  void WriteEnd() { WriteTag(0); }
  // True when the stream is still ok and the tag is at most 2.
  [[nodiscard]] bool ReadTag(std::uint8_t& tag);
  // True when the stream is still ok and the byte is 0.
  [[nodiscard]] bool ReadEnd();

  // Failures clear the stream's ok flag.
  bool WriteString(const StringSlice& slice);
  [[nodiscard]] bool ReadString(StringSlice& slice);

  [[nodiscard]] std::uint32_t PoolSize() const { return m_pool.Count(); }

 private:
  [[nodiscard]] bool GrowScratch(std::size_t bytes);
  bool Fail();

  ByteStream* m_stream = nullptr;
  StringSliceArray m_pool;
  // Pool index of each string written, by its characters.
  std::unordered_map<std::u16string_view, std::uint32_t> m_written;
  std::unique_ptr<std::uint8_t[]> m_scratch;
  std::size_t m_scratchSize = 0;
};

}  // namespace nubrio
