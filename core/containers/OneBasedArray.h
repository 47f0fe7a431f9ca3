#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "core/text/TextString.h"

namespace nubrio {

// A growable array that counts from 1, as the system's lists of record
// entries and words do: element i lives in slot i + 1 and slot 0 is never
// used. Append writes at the next slot; the end slot is one past the highest
// slot in use. Running out of memory records error 14 in the status block
// and leaves the contents as they were.
template <class T>
class OneBasedArray : public TextStatus {
  static_assert(std::is_trivially_copyable_v<T>, "slots are moved as bytes");

 public:
  static constexpr std::uint32_t kInitialCapacity = 6;

  OneBasedArray() { Reset(kInitialCapacity - 1); }

  // Slot i + 1, growing the array when needed. When it cannot grow, error 14
  // and slot 0, so the caller always has somewhere to write.
  T& At(std::uint32_t i) {
    if (std::uint64_t{i} + 1 >= m_capacity && !Grow(std::uint64_t{i} + i / 2 + 2)) {
      SetError(TextError::kArrayAllocation);
      return SlotZero();
    }
    if (i + 1 >= m_end) {
      m_end = i + 2;
    }
    return m_slots[i + 1];
  }

  [[nodiscard]] const T& Get(std::uint32_t i) const { return m_slots[i + 1]; }

  // Element i at the next slot; returns its index, or -1 (all ones) when out
  // of memory.
  std::uint32_t Append(const T& value) {
    const std::uint32_t index = m_next - 1;
    T& slot = At(index);
    if (&slot == &SlotZero()) {
      return 0xFFFFFFFF;
    }
    slot = value;
    ++m_next;
    return index;
  }

  void InsertAt(std::uint32_t i, const T& value) {
    if (i + 1 >= m_end) {
      At(i) = value;
      return;
    }
    const std::uint32_t last = m_end - 1;
    (void)At(last);  // one more slot at the end
    if (!IsOk()) {
      return;
    }
    std::memmove(&m_slots[i + 2], &m_slots[i + 1], sizeof(T) * (last - i));
    m_slots[i + 1] = value;
    if (i + 1 < m_next) {
      ++m_next;
    }
  }

  void RemoveAt(std::uint32_t i) {
    if (i + 1 >= m_end) {
      return;
    }
    std::memmove(&m_slots[i + 1], &m_slots[i + 2], sizeof(T) * (m_end - i - 2));
    --m_end;
    if (i + 1 < m_next) {
      --m_next;
    }
  }

  // Empties the array with room for n elements (the block is kept when it
  // has exactly that room, and also when a new one cannot be had).
  void Reset(std::uint32_t n) {
    m_next = 1;
    m_end = 1;
    if (std::uint64_t{n} + 1 == m_capacity) {
      return;
    }
    std::unique_ptr<T[]> slots = Allocate(std::uint64_t{n} + 1);
    if (slots == nullptr) {
      SetError(TextError::kArrayAllocation);
      return;
    }
    m_slots = std::move(slots);
    m_capacity = n + 1;
  }

  [[nodiscard]] std::uint32_t Capacity() const { return m_capacity; }
  [[nodiscard]] std::uint32_t NextSlot() const { return m_next; }
  [[nodiscard]] std::uint32_t EndSlot() const { return m_end; }
  // Number of elements up to the highest in use.
  [[nodiscard]] std::uint32_t Count() const { return m_end - 1; }

 private:
  static std::unique_ptr<T[]> Allocate(std::uint64_t capacity) {
    if (capacity > kMaxCapacity) {
      return nullptr;
    }
    return std::unique_ptr<T[]>(new (std::nothrow) T[capacity]());
  }

  bool Grow(std::uint64_t capacity) {
    std::unique_ptr<T[]> slots = Allocate(capacity);
    if (slots == nullptr) {
      return false;
    }
    if (m_slots != nullptr) {
      std::memcpy(slots.get(), m_slots.get(), sizeof(T) * m_capacity);
    }
    m_slots = std::move(slots);
    m_capacity = static_cast<std::uint32_t>(capacity);
    return true;
  }

  // Where writes go when the array cannot grow: slot 0, or a spare when not
  // even the first block could be had.
  T& SlotZero() { return m_slots != nullptr ? m_slots[0] : m_spare; }

  static constexpr std::uint64_t kMaxCapacity = 0x3FFFFFFF;

  std::uint32_t m_capacity = 0;
  std::uint32_t m_next = 1;
  std::uint32_t m_end = 1;
  std::unique_ptr<T[]> m_slots;
  T m_spare{};
};

using WordList = OneBasedArray<std::uint32_t>;

}  // namespace nubrio
