#include "tools/nubrio-tool/BookText.h"

#include "core/OpenFlags.h"
#include "tools/nubrio-tool/HostFileArgument.h"

namespace nubrio::tool {

std::unique_ptr<BookReader> OpenHostBook(const std::string& hostPath, std::ostream& err) {
  std::u16string path = DevicePathOfHostFile(hostPath);
  PalmOpenError openError = PalmOpenError::kNone;
  std::unique_ptr<PalmDatabase> database =
      PalmDatabase::Open(path.c_str(), OpenFlag::kRead | OpenFlag::kOpenExisting | OpenFlag::kShareRead,
                         DatabaseCreator{}, DatabaseType{}, &openError);
  if (!database) {
    err << "nubrio-tool: cannot open " << hostPath << " as a Palm database (error "
        << static_cast<uint32_t>(openError) << ")\n";
    return nullptr;
  }
  auto reader = std::make_unique<BookReader>();
  BookError error = reader->Open(std::move(database), kCodePageWindows1252, kCodePageUtf16);
  if (error != BookError::kNone) {
    err << "nubrio-tool: " << hostPath << " is not a readable book (error " << static_cast<uint32_t>(error) << ")\n";
    return nullptr;
  }
  return reader;
}

}  // namespace nubrio::tool
