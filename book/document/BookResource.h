#pragma once

// A resource that a document hands out by number or name: a run of a
// book's records (pictures, audio), a whole file, or one of the book's
// index tables. Resources are counted; while one lives it is listed among
// its document's open resources and keeps the document alive.

#include <cstdint>

#include "core/text/StringSlice.h"

namespace nubrio {

class Document;

// What a resource holds, as TypeCode answers it.
inline constexpr uint32_t kResourceTypeData = 33;
inline constexpr uint32_t kResourceTypeIndexTable = 257;

class BookResource {
 public:
  BookResource(const BookResource&) = delete;
  BookResource& operator=(const BookResource&) = delete;

  void AddReference() { ++m_referenceCount; }
  // Drops one reference; at zero the resource is deleted and the result is
  // true.
  bool Release();
  [[nodiscard]] uint32_t ReferenceCount() const { return m_referenceCount; }

  // Reads up to count bytes at position, clamped to the size; read is the
  // clamped count. False when nothing is left at position or the bytes
  // cannot be read.
  [[nodiscard]] bool Read(uint64_t position, void* destination, uint32_t count, uint32_t& read);

  // 0 when this is resource number n / the resource of that name; a
  // resource that answers neither gives -1.
  [[nodiscard]] virtual int CompareNumber(uint32_t /*n*/) const { return -1; }
  [[nodiscard]] virtual int CompareName(const StringSlice& /*name*/) const { return -1; }
  // The bytes in memory until ReleaseData.
  [[nodiscard]] virtual bool GetData(const uint8_t*& data, uint64_t& size) = 0;
  virtual void ReleaseData() {}
  [[nodiscard]] virtual uint64_t Size() const = 0;
  // True when all count bytes at position were read.
  [[nodiscard]] virtual bool ReadAt(uint64_t position, void* destination, uint32_t count) = 0;
  [[nodiscard]] virtual int32_t GetRecordIndex() const { return -1; }
  [[nodiscard]] virtual uint32_t TypeCode() const { return kResourceTypeData; }

  // The document the resource came from; null until it is registered there.
  [[nodiscard]] Document* GetDocument() const { return m_document; }

 protected:
  BookResource() = default;
  // Leaves the document's list of open resources and drops the reference
  // to the document.
  virtual ~BookResource();

 private:
  friend class Document;

  uint32_t m_referenceCount = 1;
  Document* m_document = nullptr;
};

}  // namespace nubrio
