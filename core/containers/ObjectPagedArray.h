#pragma once

#include <cstdint>
#include <new>
#include <utility>

#include "core/containers/PagedArray.h"

namespace nubrio {

// A paged array of objects that own something (shared text, counted
// references). Every slot of an allocated page holds a live object, empty
// at first, so a record copied in is copied with its own copy operation and
// a record dropped releases what it holds. Slots at and above the count
// hold empty objects. Items never move while the array grows.
template <class T>
class ObjectPagedArray : private PagedArray {
 public:
  explicit ObjectPagedArray(std::uint8_t pageShift = kDefaultPageShift) : PagedArray(sizeof(T), pageShift) {}
  ~ObjectPagedArray() { Clear(); }
  ObjectPagedArray(const ObjectPagedArray&) = delete;
  ObjectPagedArray& operator=(const ObjectPagedArray&) = delete;

  using PagedArray::Allocated;
  using PagedArray::Count;
  using PagedArray::ItemsPerPage;
  using PagedArray::PageShift;
  using PagedArray::kNoIndex;

  // Room for n objects; pages made before a failure stay.
  [[nodiscard]] bool Reserve(std::uint64_t n) {
    const std::uint32_t before = Allocated();
    const bool ok = PagedArray::Reserve(n);
    for (std::uint32_t i = before; i < Allocated(); ++i) {
      new (Address(i)) T();
    }
    return ok;
  }

  // Object i, raising the count to i + 1 when needed; room must be reserved.
  [[nodiscard]] T& At(std::uint32_t i) { return *static_cast<T*>(PagedArray::At(i)); }
  [[nodiscard]] const T& Get(std::uint32_t i) const { return *static_cast<const T*>(PagedArray::Get(i)); }
  [[nodiscard]] T& Last() { return At(Count() - 1); }

  // The new object's index, kNoIndex when out of memory.
  [[nodiscard]] std::uint32_t Append(const T& item) {
    const std::uint32_t index = Count();
    if (!Reserve(std::uint64_t{index} + 1)) {
      return kNoIndex;
    }
    At(index) = item;
    return index;
  }

  // Inserts a copy at index (at most the count), moving the tail up.
  [[nodiscard]] bool InsertAt(std::uint32_t index, const T& item) {
    const std::uint32_t count = Count();
    if (index > count || !Reserve(std::uint64_t{count} + 1)) {
      return false;
    }
    for (std::uint32_t i = count; i > index; --i) {
      At(i) = std::move(At(i - 1));
    }
    At(index) = item;
    return true;
  }

  // Removes n objects at index, moving the tail down; the freed slots are
  // emptied.
  void RemoveRange(std::uint32_t index, std::uint32_t n) {
    const std::uint32_t count = Count();
    if (index >= count || n == 0) {
      return;
    }
    if (n > count - index) {
      n = count - index;
    }
    for (std::uint32_t i = index; i + n < count; ++i) {
      At(i) = std::move(At(i + n));
    }
    SetCount(count - n);
  }

  // Lowers the count, emptying the slots above it, or raises it within the
  // reserved room.
  void SetCount(std::uint32_t count) {
    const std::uint32_t before = Count();
    for (std::uint32_t i = count; i < before; ++i) {
      Empty(i);
    }
    PagedArray::SetCount(count);
  }

  // Destroys every object and frees the pages; the page table stays.
  void Clear() {
    DestroyFrom(0);
    PagedArray::Clear();
  }

  // Frees the pages lying wholly above the count.
  void FreeUnusedPages() {
    DestroyFrom(PagesInUse() * ItemsPerPage());
    TrimPages();
  }

  // Copies every object with its own copy; an array of another page size
  // drops its pages and takes the other's size first.
  [[nodiscard]] bool CopyFrom(const ObjectPagedArray& other) {
    if (&other == this) {
      return true;
    }
    if (other.ItemsPerPage() != ItemsPerPage()) {
      Clear();
      Configure(sizeof(T), other.PageShift());
    }
    // The objects both hold are assigned over, not emptied first.
    SetCount(Count() < other.Count() ? Count() : other.Count());
    if (!Reserve(other.Count())) {
      SetCount(0);
      return false;
    }
    for (std::uint32_t i = 0; i < other.Count(); ++i) {
      At(i) = other.Get(i);
    }
    return true;
  }

  // Takes the other's objects, each keeping its index; the other is left
  // empty.
  void TakeFrom(ObjectPagedArray& other) {
    if (&other == this) {
      return;
    }
    Clear();
    PagedArray::TakeFrom(other);
  }

 private:
  // Made afresh in place: assigning an empty object over it would build,
  // move and destroy a temporary for every slot a page flow drops.
  void Empty(std::uint32_t i) {
    T* slot = static_cast<T*>(static_cast<void*>(Address(i)));
    slot->~T();
    new (slot) T();
  }
  void DestroyFrom(std::uint32_t first) {
    for (std::uint32_t i = first; i < Allocated(); ++i) {
      static_cast<T*>(static_cast<void*>(Address(i)))->~T();
    }
  }
};

}  // namespace nubrio
