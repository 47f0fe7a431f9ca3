// The registry file is read back at every start: any bytes must parse into
// a bounded store whose text form parses to itself.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/registry/RegistryStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nubrio::platform::RegistryStore store;
  store.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  std::string text = store.Serialize();
  nubrio::platform::RegistryStore again;
  again.Parse(text);
  if (again.Serialize() != text) {
    std::abort();
  }
  return 0;
}
