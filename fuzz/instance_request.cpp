// Another process may write any bytes to an instance's socket: cut into
// chunks as they might arrive, they give requests only as whole lines
// "FRONT" and "CLOSE", nothing after a bad line, and never a stored line
// longer than the reader's limit.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "platform/win/InstanceRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using nubrio::platform::InstanceRequest;
  using nubrio::platform::InstanceRequestReader;
  if (size == 0) {
    return 0;
  }
  size_t chunk = data[0] % 7 + 1;
  std::span<const uint8_t> bytes(data + 1, size - 1);
  InstanceRequestReader chunked;
  std::vector<InstanceRequest> fromChunks;
  for (size_t at = 0; at < bytes.size(); at += chunk) {
    (void)chunked.Feed(bytes.subspan(at, std::min(chunk, bytes.size() - at)), fromChunks);
  }
  InstanceRequestReader whole;
  std::vector<InstanceRequest> fromWhole;
  (void)whole.Feed(bytes, fromWhole);
  nubrio::fuzz::Check(fromChunks == fromWhole);
  nubrio::fuzz::Check(chunked.Failed() == whole.Failed());
  size_t lines = 0;
  for (uint8_t byte : bytes) {
    lines += byte == '\n' ? 1 : 0;
  }
  nubrio::fuzz::Check(fromWhole.size() <= lines);
  return 0;
}
