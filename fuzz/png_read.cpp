// Pictures compared by tests and tools are read back through libpng: any
// bytes must decode or fail with a message, within the size limit.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/backend/PngFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nubrio::platform::XrgbImage image;
  std::string error;
  (void)nubrio::platform::ReadPng(std::span<const uint8_t>(data, size), image, error);
  return 0;
}
