// Any bytes as a book file: reading its title never leaves the file's bytes.
#include <cstdint>
#include <fstream>

#include "core/palm/BookTitle.h"
#include "fuzz/FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream out(nubrio::fuzz::FuzzFolder("title") / "book.pdb", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  nubrio::TextString title;
  (void)nubrio::ReadBookTitle(nubrio::TextString(u"\\book.pdb"), title);
  return 0;
}
