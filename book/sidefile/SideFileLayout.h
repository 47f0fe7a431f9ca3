#pragma once

// The fixed records of the side files, field by field: the annotation
// file's header ("BPAR") and bookmark ("BKMK") payloads and the
// configuration file's header ("GPAR"). Each table is the one definition of
// its record: creation builds a fresh payload from it, repair gives a field
// its creation value when an older, shorter record does not hold it whole,
// and the tool prints the configuration by it.

#include <cstdint>
#include <span>
#include <vector>

#include "core/palm/PalmDatabase.h"

namespace nubrio {

inline constexpr uint32_t kTagBpar = FourCc("BPAR");
inline constexpr uint32_t kTagBkmk = FourCc("BKMK");
inline constexpr uint32_t kTagData = FourCc("DATA");
inline constexpr uint32_t kTagCate = FourCc("CATE");
inline constexpr uint32_t kTagGpar = FourCc("GPAR");
inline constexpr uint32_t kTagXelo = FourCc("XELO");

enum class FieldKind : uint8_t {
  kWord,     // big-endian u32
  kByte,     // u8
  kColor,    // red, green, blue, 0; creation holds them as a big-endian word
  kKeys,     // hardware-key bit numbers, one byte each; creation is each byte
  kText,     // names a record of UTF-16 text, big-endian units
  kRawText,  // names a record of UTF-16 text in the units' memory order
  kBlock,    // names a record of bytes as given
  kLink,     // names another record (a plain id)
  kSlot,     // a reserved slot of a word and 32 bytes; created zero
};

struct LayoutField {
  uint16_t offset;
  uint16_t width;
  FieldKind kind;
  uint32_t creation;
  // The tag of the record a kText or kBlock field of an annotation file
  // names; 0 elsewhere.
  uint32_t linkedTag = 0;
};

inline constexpr uint32_t kAnnotationHeaderSize = 92;
inline constexpr uint32_t kBookmarkSize = 52;
inline constexpr uint32_t kConfigHeaderSize = 312;

[[nodiscard]] std::span<const LayoutField> AnnotationHeaderLayout();
[[nodiscard]] std::span<const LayoutField> BookmarkLayout();
[[nodiscard]] std::span<const LayoutField> ConfigHeaderLayout();

// The tag of the record the field at offset names; 0 when no field there
// names one.
[[nodiscard]] uint32_t LinkedTagAt(std::span<const LayoutField> layout, uint32_t offset);

// The payload of a new record: every field at its creation value.
[[nodiscard]] std::vector<uint8_t> BuildCreationPayload(std::span<const LayoutField> layout, uint32_t size);

// The last-opened time is never stored plainly; mask and unmask are exact
// inverses, and a new or repaired header holds MaskMinutes(0).
[[nodiscard]] constexpr uint32_t MaskMinutes(uint32_t minutes) {
  uint32_t mixed = minutes ^ 0x4E554252;
  return (mixed << 11) | (mixed >> 21);
}
[[nodiscard]] constexpr uint32_t UnmaskMinutes(uint32_t stored) {
  return ((stored >> 11) | (stored << 21)) ^ 0x4E554252;
}

// The bytes of one record while the view lives: in place when the database
// keeps them in memory, else through a record handle.
class RecordView {
 public:
  RecordView(PalmDatabase& database, uint16_t index);
  RecordView(const RecordView&) = delete;
  RecordView& operator=(const RecordView&) = delete;
  ~RecordView();

  [[nodiscard]] bool IsValid() const { return m_data != nullptr; }
  [[nodiscard]] std::span<const uint8_t> Bytes() const { return {m_data, m_size}; }

 private:
  PalmDatabase& m_database;
  RecordPtr m_handle;
  const uint8_t* m_data = nullptr;
  uint32_t m_size = 0;
};

// What a record's first eight bytes say and how much of its payload is
// really there: the length word, cut to the bytes the record holds.
struct RecordHead {
  uint32_t tag = 0;
  uint32_t lengthWord = 0;
  uint32_t available = 0;
};
// False when the record is missing or shorter than its head.
[[nodiscard]] bool ReadRecordHead(PalmDatabase& database, uint16_t index, RecordHead& head);

// Brings the record at index, which must carry tag, to a payload of size
// bytes when fewer are there; every field of the layout not wholly inside
// the old payload gets its creation value, the rest stays. True when the
// record grew.
bool GrowToLayout(PalmDatabase& database, uint16_t index, uint32_t tag, std::span<const LayoutField> layout,
                  uint32_t size);

}  // namespace nubrio
