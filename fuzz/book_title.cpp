// Any bytes as a book file: reading its title never leaves the file's bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "core/palm/BookTitle.h"
#include "platform/fs/DevicePath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = false;
  if (!ready) {
    char folder[] = "/tmp/nubrio-fuzz-title-XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
      std::abort();
    }
    nubrio::platform::SetDeviceRoot(folder);
    ready = true;
  }
  {
    std::ofstream out(nubrio::platform::GetDeviceRoot() / "book.pdb", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  nubrio::TextString title;
  (void)nubrio::ReadBookTitle(nubrio::TextString(u"\\book.pdb"), title);
  return 0;
}
