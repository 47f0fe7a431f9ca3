#pragma once

// Entry fields: tag values of an index entry read as named, typed values.
// A field code packs the tag (byte 0), the mode (byte 1: 0 text by kind,
// 1 the value plus the entry's base value, 3 the value as a number, 4 the
// first two values), the kind (byte 2, for mode 0: 2 a string reference,
// 3 the ordinal of an entry of another table whose key is the text) and,
// for kind 3, that table's identifier (byte 3). Pseudo-fields have kind 1:
// 137 the displayed headword, 138 the headword with its homograph mark.

#include <cstdint>
#include <string_view>

#include "book/index/IndexReader.h"

namespace nubrio {

inline constexpr std::uint32_t kFieldModeText = 0;
inline constexpr std::uint32_t kFieldModeBased = 1;
inline constexpr std::uint32_t kFieldModeNumber = 3;
inline constexpr std::uint32_t kFieldModePair = 4;
inline constexpr std::uint32_t kFieldKindPseudo = 1;
inline constexpr std::uint32_t kFieldKindString = 2;
inline constexpr std::uint32_t kFieldKindKeyOfTable = 3;
inline constexpr std::uint32_t kFieldHeadword = 137;
inline constexpr std::uint32_t kFieldHeadwordMarked = 138;
inline constexpr std::uint32_t kNoFieldTable = 0xFFFFFFFF;
// What FindLinkedEntry answers when the name has no field.
inline constexpr std::uint32_t kNoLinkedTag = 255;

[[nodiscard]] constexpr std::uint32_t MakeFieldCode(std::uint32_t tag, std::uint32_t mode, std::uint32_t kind,
                                                    std::uint32_t extra) {
  return (tag & 0xFF) | (mode & 0xFF) << 8 | (kind & 0xFF) << 16 | (extra & 0xFF) << 24;
}

struct FieldDescriptor {
  std::uint32_t tag = 0;
  std::uint32_t table = kNoFieldTable;
  std::uint32_t mode = 0;
  std::uint32_t kind = 0;
  std::uint32_t number = 0;  // a pseudo-field's number, else 0

  [[nodiscard]] std::uint32_t Code() const { return MakeFieldCode(tag, mode, kind, table); }
  friend bool operator==(const FieldDescriptor&, const FieldDescriptor&) = default;
};

// The tables fields of kind 3 name, by identifier, and the names that a
// naming index does not know but one of those tables does.
class FieldTables {
 public:
  virtual ~FieldTables() = default;
  [[nodiscard]] virtual IndexReader* FieldTable(std::uint32_t identifier) = 0;
  [[nodiscard]] virtual bool ResolveKeyField(IndexReader& /*naming*/, std::u16string_view /*name*/,
                                             FieldDescriptor& /*field*/) {
    return false;
  }
};

// Through a naming index: the entry of the name, whose tag 11 holds
// triples {first value, record, tag}; the triple whose record plus the
// reader's link base is `number` gives its tag (and first value).
// kNoLinkedTag when there is none.
[[nodiscard]] std::uint32_t FindLinkedEntry(std::u16string_view name, IndexReader& reader, std::uint32_t& firstValue,
                                            std::uint32_t number);

}  // namespace nubrio
