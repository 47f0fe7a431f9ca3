#pragma once

// The generated audio fixtures (tests/fixtures/gen/audio_fixtures.sh) and
// small helpers over them for the audio tests.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>
#include <TestPaths.h>

#include "book/document/BookMemoryResource.h"
#include "reader/audio/AudioSource.h"
#include "tests/support/TestSupport.h"

namespace nubrio::test {

inline std::filesystem::path AudioFixture(const std::string& name) {
  return std::filesystem::path(NUBRIO_BINARY_DIR) / "tests/fixtures/audio" / name;
}

inline RefPtr<BookResource> MemoryResource(const std::vector<uint8_t>& bytes) {
  return BookMemoryResource::Create(bytes.data(), bytes.size());
}

inline RefPtr<BookResource> FixtureResource(const std::string& name) {
  return MemoryResource(ReadFileBytes(AudioFixture(name)));
}

// Reads a source to its end in pieces of `piece` bytes.
inline std::vector<int16_t> ReadAll(AudioSource& source, uint32_t piece = 4096) {
  std::vector<int16_t> samples;
  std::vector<char> buffer(piece);
  uint32_t read = 0;
  while (source.Read(buffer.data(), piece, read)) {
    const size_t at = samples.size();
    samples.resize(at + read / 2);
    std::copy_n(reinterpret_cast<const int16_t*>(buffer.data()), read / 2, samples.data() + at);
  }
  return samples;
}

}  // namespace nubrio::test
