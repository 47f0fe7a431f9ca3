#pragma once

#include <cstdint>
#include <utility>

namespace nubrio {

// The base of shared objects that die with their last reference. The count
// starts at 1: whoever creates the object holds the first reference.
class RefCounted {
 public:
  RefCounted() = default;
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;

  void AddReference() { ++m_referenceCount; }
  // Drops one reference; at zero the object is deleted and the result is
  // true (the caller must not touch it again).
  bool Release() {
    if (--m_referenceCount == 0) {
      delete this;
      return true;
    }
    return false;
  }
  [[nodiscard]] std::uint32_t ReferenceCount() const { return m_referenceCount; }

 protected:
  virtual ~RefCounted() = default;

 private:
  std::uint32_t m_referenceCount = 1;
};

// Holds one reference to an object with AddReference and Release (a
// RefCounted object or an interface with those operations).
template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  // Shares p, adding a reference.
  explicit RefPtr(T* p) { Assign(p); }
  RefPtr(const RefPtr& other) { Assign(other.m_pointer); }
  RefPtr(RefPtr&& other) noexcept : m_pointer(std::exchange(other.m_pointer, nullptr)) {}
  RefPtr& operator=(const RefPtr& other) {
    Assign(other.m_pointer);
    return *this;
  }
  RefPtr& operator=(RefPtr&& other) noexcept {
    if (this != &other) {
      Reset();
      m_pointer = std::exchange(other.m_pointer, nullptr);
    }
    return *this;
  }
  ~RefPtr() { Reset(); }

  // Adds a reference to p and releases the object held before; nothing when
  // both are the same.
  void Assign(T* p) {
    if (p == m_pointer) {
      return;
    }
    if (p != nullptr) {
      p->AddReference();
    }
    T* old = std::exchange(m_pointer, p);
    if (old != nullptr) {
      old->Release();
    }
  }
  // Takes over a reference the caller already holds (a new object's first).
  void Adopt(T* p) {
    Reset();
    m_pointer = p;
  }
  void Reset() {
    if (T* old = std::exchange(m_pointer, nullptr)) {
      old->Release();
    }
  }

  [[nodiscard]] T* Get() const { return m_pointer; }
  T* operator->() const { return m_pointer; }
  T& operator*() const { return *m_pointer; }
  explicit operator bool() const { return m_pointer != nullptr; }

 private:
  T* m_pointer = nullptr;
};

// The same holder under the name the interface users know it by.
template <class T>
using InterfacePtr = RefPtr<T>;

}  // namespace nubrio
