#pragma once

// The file extensions documents are opened by, and the lists of them that
// the library and the file dialogs use.

#include <cstdint>

#include "core/text/TextString.h"
#include "core/text/TextStringArray.h"

namespace nubrio {

enum class FileKind : uint32_t {
  kNone,
  kPalmDatabase,  // a book, or a database when its type is "DUMP"
  kHtml,
  kPlainText,
  kBinary,  // picture or audio
};

// The kind of a file path by its extension (after the last '.' of its file
// name, ASCII case ignored).
[[nodiscard]] FileKind GetFileKind(const TextString& path);
// Whether a file of binary content is a sound (Ogg Vorbis) rather than a
// picture, by its extension.
[[nodiscard]] bool IsAudioFile(const TextString& path);

// "prc", "xelo", "txt", "html", "htm", "pdb".
void GetBookFileExtensions(TextStringArray& extensions);
// "prc", "xelo": the books of this reader's own format.
void GetNativeBookExtensions(TextStringArray& extensions);
// "prc", "pdb" and "xelo".
[[nodiscard]] bool IsBookExtension(const TextString& extension);
// The library list file and the news feed file.
inline constexpr char16_t kLibraryListExtension[] = u"vrl";
inline constexpr char16_t kFeedExtension[] = u"xelofeed";

}  // namespace nubrio
