#pragma once

// The key that ties saved reading states and annotation files to one text:
// the document's own unique id when it has one, else a CRC-32 of the text's
// length and its first units. The same text gives the same key at every
// opening, so a book keeps its places and annotations, and the library can
// tell whether a side file still belongs to the book beside it.

#include <cstdint>

namespace nubrio {

class TextStream;

inline constexpr std::uint32_t kNoDocumentKey = 0xFFFFFFFF;
inline constexpr std::uint32_t kDocumentKeyUnits = 4096;

// uniqueId is the document's own id, kNoDocumentKey for none. The stream
// may be null (an empty text); sourceParameter is what its reader passes to
// the stream's blocks. Never all ones nor all ones but one, which readers of
// keys take for "no key".
[[nodiscard]] std::uint32_t ComputeDocumentKey(std::uint32_t uniqueId, TextStream* stream,
                                               std::uint32_t sourceParameter = 0);

}  // namespace nubrio
