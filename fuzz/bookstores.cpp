// Any bytes as "bookstores.txt": decoded and parsed into at most the
// menu's number of entries, each with a name and a URL from one line.
#include <cstdint>

#include "fuzz/FuzzCheck.h"
#include "library/Bookstores.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace nubrio;
  std::u16string text = DecodeBookstoreFile({data, size});
  std::vector<Bookstore> stores = ParseBookstores(text);
  fuzz::Check(stores.size() <= kMaxBookstores);
  size_t units = 0;
  for (const Bookstore& store : stores) {
    fuzz::Check(store.name.find_first_of(u"\r\n") == std::u16string::npos);
    fuzz::Check(store.url.find_first_of(u"\r\n") == std::u16string::npos);
    units += store.name.size() + store.url.size() + 1;
  }
  fuzz::Check(units <= text.size());
  return 0;
}
