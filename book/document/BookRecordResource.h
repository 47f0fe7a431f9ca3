#pragma once

// A run of a book's records served as one resource (a picture, an audio
// clip, the records a metadata entry names). A run of one record keeps
// that record fetched; a longer run only knows the sum of the sizes and
// reads across the records on demand.

#include "book/document/BookResource.h"
#include "core/containers/RefCounted.h"
#include "core/palm/PalmDatabase.h"

namespace nubrio {

class BookRecordResource final : public BookResource {
 public:
  // Records first to first + count - 1 of the database, which must outlive
  // the resource (its document owns it); the name is empty for a resource
  // asked for by number. Null when the run is empty, reaches past the
  // database, or a record cannot be read.
  [[nodiscard]] static RefPtr<BookResource> Create(PalmDatabase& database, const StringSlice& name, uint32_t first,
                                                   uint32_t count);

  // The first record compared with n.
  [[nodiscard]] int CompareNumber(uint32_t n) const override;
  // Named resources match their whole name; unnamed ones match no name.
  [[nodiscard]] int CompareName(const StringSlice& name) const override;
  // One record: its bytes. Several: only when the database keeps them one
  // after the other.
  [[nodiscard]] bool GetData(const uint8_t*& data, uint64_t& size) override;
  [[nodiscard]] uint64_t Size() const override { return m_size; }
  [[nodiscard]] bool ReadAt(uint64_t position, void* destination, uint32_t count) override;
  [[nodiscard]] int32_t GetRecordIndex() const override { return m_first; }

 private:
  BookRecordResource(PalmDatabase& database, const StringSlice& name, uint16_t first, uint16_t count)
      : m_database(database), m_name(name), m_first(first), m_count(count) {}
  ~BookRecordResource() override;
  [[nodiscard]] bool Bind();

  PalmDatabase& m_database;
  StringSlice m_name;
  RecordPtr m_record;  // the one record of a run of one
  uint16_t m_first;
  uint16_t m_count;
  uint64_t m_size = 0;
};

}  // namespace nubrio
