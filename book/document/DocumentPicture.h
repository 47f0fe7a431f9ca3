#pragma once

// The pictures of documents: a document's resource (a book's picture
// record, a picture file) handed to the toolkit as the encoded bytes of a
// picture, decoded by the reader's own GIF and BMP decoder or else the
// platform's, and marked with the URL it came from.

#include <cstdint>

#include "core/system/ParsedUrl.h"
#include "core/text/StringSlice.h"

namespace nubrio {

class Document;
class DocumentManager;
class Picture;

namespace DocumentPicture {

// The picture of a document's resource by index; null when there is none
// or it does not decode. Kind Picture::kPlatformDecoded leaves it to the
// platform's decoder alone.
[[nodiscard]] Picture* OpenRecord(Document& document, std::uint32_t index, std::uint32_t kind);
// The picture a URL text names, resolved against base (index, when not
// all ones, as the anchor number); null on failure.
[[nodiscard]] Picture* OpenUrlText(DocumentManager& manager, const StringSlice& text, const ParsedUrl* base,
                                   std::uint32_t index);

}  // namespace DocumentPicture
}  // namespace nubrio
