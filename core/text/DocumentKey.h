#pragma once

// The key that ties saved reading states and annotation files to one text:
// the document's own unique id when it has one, else a CRC-32 of the text's
// length and its first units. The same text gives the same key at every
// opening, so a book keeps its places and annotations, and the library can
// tell whether a side file still belongs to the book beside it.

#include <cstdint>
#include <functional>
#include <optional>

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

// What a book's saved states and side files are stamped with: its key and,
// for a book keyed by its unique id, the key of its text, which books were
// keyed by before. A stamp of either names the book; a reader that finds
// the former rewrites it under the key. A key may cost a read of the text,
// so each is computed when first asked for.
class BookIdentity {
 public:
  using KeySource = std::function<std::uint32_t()>;

  // An unknown identity: it holds no stamp.
  BookIdentity() = default;
  explicit BookIdentity(std::uint32_t key, KeySource formerKey = {})
      : m_key(key), m_formerSource(std::move(formerKey)) {}
  // The key too is computed when first asked for.
  [[nodiscard]] static BookIdentity Deferred(KeySource key, KeySource formerKey = {});

  [[nodiscard]] bool IsKnown() { return Key() != kNoDocumentKey; }
  [[nodiscard]] std::uint32_t Key();
  // The stamp holds the key, in either byte order.
  [[nodiscard]] bool HoldsKey(std::uint32_t stamp);
  // The stamp holds the former key, in either byte order, and not the key.
  [[nodiscard]] bool HoldsFormerKey(std::uint32_t stamp);
  [[nodiscard]] bool Matches(std::uint32_t stamp) { return HoldsKey(stamp) || HoldsFormerKey(stamp); }

 private:
  std::optional<std::uint32_t> m_key;
  KeySource m_keySource;
  std::optional<std::uint32_t> m_former;
  KeySource m_formerSource;
};

// A stamp as it may come from a device of the other byte order.
[[nodiscard]] constexpr bool StampHolds(std::uint32_t stamp, std::uint32_t key) {
  return stamp == key || stamp == ((key >> 24) | ((key >> 8) & 0xFF00) | ((key << 8) & 0xFF0000) | (key << 24));
}

}  // namespace nubrio
