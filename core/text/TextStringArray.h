#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/text/TextString.h"

namespace nubrio {

// A growable array of texts with a status block. Element i is kept in slot
// i + 1 (slot 0 is never used), and the used count is the number of
// elements + 1, the layout of the system's other 1-based arrays.
class TextStringArray : public TextStatus {
 public:
  TextStringArray() = default;
  explicit TextStringArray(size_t capacity) { Construct(capacity); }
  TextStringArray(const TextStringArray&) = delete;
  TextStringArray& operator=(const TextStringArray&) = delete;
  ~TextStringArray() { DeleteArray(); }

  // Drops every element and makes room for n (error 14 when out of memory).
  void Construct(size_t n);
  // Element i, growing the array when needed. When it cannot grow, error 14
  // and the unused first slot, so the caller always has a text to write to.
  TextString& At(size_t i);
  // A copy of text in the next slot; returns its index.
  size_t Append(const TextString& text);
  // Destroys every element, from the last to the first, and frees the block.
  void DeleteArray();

  [[nodiscard]] size_t GetCount() const { return m_used > 0 ? m_used - 1 : 0; }
  [[nodiscard]] size_t GetCapacity() const { return m_capacity; }
  [[nodiscard]] size_t GetUsedCount() const { return m_used; }
  [[nodiscard]] const TextString& Get(size_t i) const { return m_slots[i + 1]; }

  // Joins the elements with separator between them into out, converted to
  // codePage (-1: the first element's).
  void Join(const TextString& separator, TextString& out, int32_t codePage) const;

 private:
  [[nodiscard]] bool Grow(size_t capacity);

  size_t m_capacity = 0;
  size_t m_used = 1;
  std::unique_ptr<TextString[]> m_slots;
  TextString m_fallback;
};

}  // namespace nubrio
