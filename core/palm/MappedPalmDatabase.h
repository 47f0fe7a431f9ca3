#pragma once

// The read-only Palm database over a memory-mapped file: records are read
// in place, nothing is ever written.

#include "core/files/MappedFile.h"
#include "core/palm/PalmDatabase.h"

namespace nubrio {

class MappedPalmDatabase final : public PalmDatabase {
 public:
  // Refuses write access at once (error kNone), so the caller goes on to
  // the writable implementation; kCannotOpen, kNoMemory or kNotDatabase
  // otherwise.
  [[nodiscard]] static std::unique_ptr<PalmDatabase> Open(const char16_t* path, uint32_t flags,
                                                          PalmOpenError* error);

  [[nodiscard]] bool IsMemoryMapped() const override { return true; }
  [[nodiscard]] RecordPtr GetRecord(uint16_t index, bool forWrite) override;
  [[nodiscard]] const uint8_t* GetRecordData(uint16_t index, uint32_t* size) override;
  [[nodiscard]] bool GetRecordSize(uint16_t index, uint32_t* size) override;
  [[nodiscard]] bool GetRecordInfo(uint16_t index, uint8_t* attributes, uint32_t* uniqueId) override;
  [[nodiscard]] uint16_t GetRecordCount() const override { return m_count; }
  [[nodiscard]] bool HasFile() const override { return m_file.IsOpen(); }
  [[nodiscard]] bool Reopen() override;
  // Where the record starts in the file.
  [[nodiscard]] bool GetRecordOffset(uint16_t index, uint32_t* offset) const;

 private:
  MappedFile m_file;
  uint16_t m_count = 0;

  [[nodiscard]] bool Validate();
  // The record's offset and size inside the view.
  [[nodiscard]] bool Locate(uint16_t index, uint32_t* offset, uint32_t* size) const;
};

}  // namespace nubrio
