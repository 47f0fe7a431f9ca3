/*
 * Supplies text conversion and book opening to the tool's commands. OpenHostBook opens the Palm
 * database, hands it to a BookReader and tells failures and warnings on err, so a caller that gets
 * null need only return its status.
 */
#include "tools/nubrio-tool/BookText.h"

#include <string>

#include "book/document/MessageReporter.h"
#include "core/encoding/Encoding.h"
#include "core/encoding/LanguageTable.h"
#include "core/files/OpenFlags.h"
#include "tools/nubrio-tool/HostFileArgument.h"

namespace nubrio::tool {

// Converts twice: the first call has no buffer and only finds the size, the second fills a string
// of that size. A failed conversion gives an empty string.
std::string Utf16ToUtf8(const char16_t* units, size_t count) {
  std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(units), count * 2);
  size_t size = 0;
  (void)ConvertToUtf8(bytes, kCodePageUtf16, nullptr, size);
  std::string text(size, '\0');
  if (size > 0 && !ConvertToUtf8(bytes, kCodePageUtf16, reinterpret_cast<uint8_t*>(text.data()), size)) {
    return {};
  }
  return text;
}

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
  // An error other than kNone may still leave the book open, so IsOpenedWith decides. On refusal
  // the reader is freed along with the database moved into it.
  if (!BookReader::IsOpenedWith(error)) {
    err << "nubrio-tool: " << hostPath << " is not a readable book (error " << static_cast<uint32_t>(error) << ")\n";
    return nullptr;
  }
  // An odd record size opens the book after a warning, as the reader does.
  if (error != BookError::kNone) {
    const char16_t* message = GetStringResource(DocumentMessage::kRecordSizeNotSupported);
    // The null test comes first because length would read through the pointer.
    std::string text = message != nullptr ? Utf16ToUtf8(message, std::char_traits<char16_t>::length(message)) : "";
    err << "nubrio-tool: warning: " << hostPath << ": " << text << " (message "
        << DocumentMessage::kRecordSizeNotSupported << ")\n";
  }
  return reader;
}

}  // namespace nubrio::tool
