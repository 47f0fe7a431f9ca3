/*
 * Resolves the host path to a device path, wraps the file from offset 0 to its end as a book
 * resource and moves that into a new OggSource; a failed allocation also gives null.
 */
#include "tools/nubrio-tool/AudioFileArgument.h"

#include <new>

#include "book/document/BookFileResource.h"
#include "tools/nubrio-tool/HostFileArgument.h"

namespace nubrio::tool {

RefPtr<OggSource> OpenOggFile(const std::string& argument) {
  const std::u16string path = DevicePathOfHostFile(argument);
  RefPtr<BookResource> data = BookFileResource::Create(path.c_str(), 0, BookFileResource::kToEnd);
  RefPtr<OggSource> source;
  if (data) {
    source.Adopt(new (std::nothrow) OggSource(std::move(data)));
  }
  return source;
}

}  // namespace nubrio::tool
