#pragma once

// DatabaseStringPool: the texts of a database's pooled cells, each stored
// once and counted by the cells that hold it, with the block packer that
// every string cell of the database shares. A pooled text keeps its index
// while the database lives, even when no cell holds it any more; only a
// save leaves unused texts behind. Texts are found by a hash of their units,
// so interning stays cheap however many texts the pool holds.

#include <cstdint>
#include <memory>
#include <string_view>

#include "core/containers/TypedPagedArray.h"
#include "core/text/StringSliceArray.h"
#include "core/text/StringSlicePool.h"

namespace nubrio {

class DatabaseStringPool {
 public:
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;

  DatabaseStringPool();
  DatabaseStringPool(const DatabaseStringPool&) = delete;
  DatabaseStringPool& operator=(const DatabaseStringPool&) = delete;

  // The index of the text that equals text exactly, its use count raised
  // unless withoutReference; a new text is appended (count 0 without a
  // reference, else 1). kNone when the pool cannot grow.
  [[nodiscard]] std::uint32_t Intern(std::u16string_view text, bool withoutReference);
  // The index of an equal text, kNone when there is none.
  [[nodiscard]] std::uint32_t Find(std::u16string_view text) const;
  void AddUse(std::uint32_t index);
  void DropUse(std::uint32_t index);

  [[nodiscard]] std::uint32_t Count() const { return m_count; }
  // Texts that some cell holds.
  [[nodiscard]] std::uint32_t CountUsed() const;
  [[nodiscard]] const StringSlice& Text(std::uint32_t index) const { return m_texts.Get(index); }
  [[nodiscard]] std::uint32_t UseCount(std::uint32_t index) const { return m_useCounts.Get(index); }

  // A copy of a string cell's units packed into the shared blocks; false,
  // and nothing packed, past the cap.
  [[nodiscard]] bool PackText(std::u16string_view text, StringSlice& out);

  // What the database's rows, cells and texts take, which its tables and
  // this pool count as they grow and shrink. A database a page fills stays
  // below the cap, and so does the file it is saved to: past it rows,
  // columns and texts are refused, as when memory runs out.
  static constexpr std::uint64_t kMaxHeldBytes = std::uint64_t{32} << 20;
  [[nodiscard]] static std::uint64_t TextBytes(std::size_t length) { return 2 * std::uint64_t{length}; }
  // False, and nothing counted, when the bytes would pass the cap.
  [[nodiscard]] bool Charge(std::uint64_t bytes);
  void Refund(std::uint64_t bytes) { m_heldBytes -= bytes < m_heldBytes ? bytes : m_heldBytes; }
  [[nodiscard]] std::uint64_t HeldBytes() const { return m_heldBytes; }

 private:
  static constexpr std::uint32_t kEmptySlot = 0xFFFFFFFF;

  [[nodiscard]] static std::uint32_t Hash(std::u16string_view text);
  // Where text is in the hash table, or the empty slot where it belongs.
  [[nodiscard]] std::uint32_t SlotOf(std::u16string_view text, std::uint32_t hash) const;
  [[nodiscard]] bool GrowTable();

  StringSlicePool m_packer;
  StringSliceArray m_texts;
  WordArray m_useCounts;
  std::uint32_t m_count = 0;
  // Open addressing over text indexes; kept at most half full.
  std::unique_ptr<std::uint32_t[]> m_slots;
  std::uint32_t m_slotCount = 0;
  std::uint64_t m_heldBytes = 0;
};

}  // namespace nubrio
