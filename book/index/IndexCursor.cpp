/*
 * Reads fields of index entries as numbers or text. FindLinkedEntry turns a field name into a tag
 * by way of a naming index; IndexCursor then reads such a tag from an entry. ReadField follows the
 * entry's links before it looks for the tag, whereas ReadHeadword stays with the entry at the
 * cursor's own position and uses a second entry reader for it.
 */
#include "book/index/IndexCursor.h"

#include <vector>

namespace nubrio {

namespace {

constexpr std::uint32_t kBaseTag = 1;
constexpr std::uint32_t kPrefixLengthTag = 3;
constexpr std::uint32_t kFlagsTag = 4;
constexpr std::uint32_t kLinkTag = 11;
constexpr std::uint32_t kLinkValues = 3;
constexpr std::uint32_t kHomographShift = 5;
constexpr std::uint32_t kHomographMask = 15;

// Moves the reader to the given tag, so a walk or value read in progress is lost. When the tag has
// no data, value keeps what the caller put there.
bool FirstValue(IndexEntryReader& entry, std::uint32_t tag, std::uint32_t& value) {
  std::uint32_t length = 0;
  std::uint32_t perEntry = 0;
  return entry.FindTag(tag, length, perEntry) && length > 0 && entry.ReadValue(value);
}

}  // namespace

std::uint32_t FindLinkedEntry(std::u16string_view name, IndexReader& reader, std::uint32_t& firstValue,
                              std::uint32_t number) {
  IndexPosition position;
  IndexEntryReader entry(reader);
  std::uint32_t length = 0;
  std::uint32_t perEntry = 0;
  if (!reader.FindKey(name, position, true) || !entry.Seek(position) || !entry.FindTag(kLinkTag, length, perEntry) ||
      length == 0 || perEntry != kLinkValues) {
    return kNoLinkedTag;
  }
  std::uint32_t triple[kLinkValues];
  while (entry.ReadValues(triple, true)) {
    // Widened before adding, so a large record cannot wrap round to a false match. Record 12 with
    // link base 100 matches number 112.
    if (uint64_t{triple[1]} + reader.GetLinkBase() == number) {
      firstValue = triple[0];
      return triple[2] & 0xFF;
    }
  }
  return kNoLinkedTag;
}

IndexCursor::IndexCursor(IndexReader& reader)
    : m_reader(&reader), m_fields(reader), m_headword(reader), m_position(IndexPosition::None()) {}

bool IndexCursor::ReadField(const IndexPosition& position, std::uint32_t code, FieldTables* tables,
                            std::uint32_t valueIndex, FieldValue& out) {
  out = FieldValue();
  IndexPosition resolved = position;
  if (position.IsSentinel() || !m_fields.IsValid() || !m_fields.Seek(resolved)) return false;
  (void)m_fields.ResolveLinks(resolved);
  // Code 0x02030005 unpacks to tag 5, mode 0, kind 3 and table 2.
  const std::uint32_t tag = code & 0xFF;
  const std::uint32_t mode = code >> 8 & 0xFF;
  const std::uint32_t kind = code >> 16 & 0xFF;
  std::uint32_t base = 0;
  // The base has to be read before the field's own tag is sought, because FirstValue leaves the
  // reader on another tag. An entry without a base fails here and is not reported as missing.
  if (mode == kFieldModeBased && !FirstValue(m_fields, kBaseTag, base)) return false;
  std::uint32_t length = 0;
  std::uint32_t perEntry = 0;
  if (!m_fields.FindTag(tag, length, perEntry) || length == 0) {
    out.missing = true;
    return true;
  }
  // At least one slot, since group[0] is read below and an empty group would never move the reader
  // on.
  std::vector<std::uint32_t> group(perEntry == 0 ? 1 : perEntry);
  // Skips whole groups: with two values per entry, index 1 passes two integers and reads the third
  // and fourth.
  for (std::uint32_t skipped = 0; skipped < valueIndex; ++skipped) {
    if (!m_fields.ReadValues(group, true)) {
      out.missing = true;
      return true;
    }
  }
  if (!m_fields.ReadValues(group, false)) {
    out.missing = true;
    return true;
  }
  out.value = group[0];
  out.second = group.size() > 1 ? group[1] : 0;
  if (mode == kFieldModeBased) {
    out.value += base;
    return true;
  }
  if (mode != kFieldModeText) return true;
  if (kind == kFieldKindString) return m_reader->GetString(out.value, out.text);
  if (kind == kFieldKindKeyOfTable) {
    IndexReader* table = tables != nullptr ? tables->FieldTable(code >> 24) : nullptr;
    if (table == nullptr) return false;
    const IndexPosition target = table->PositionFromOrdinal(out.value);
    return !target.IsSentinel() && table->GetKeyText(target, out.text, false);
  }
  // Text mode with any other kind writes the number itself in decimal.
  return out.text.AppendUnsigned(out.value, 10);
}

bool IndexCursor::ReadFieldText(const FieldDescriptor& field, std::uint32_t valueIndex, FieldTables* tables,
                                FieldValue& out) {
  if (field.kind == kFieldKindPseudo &&
      (field.number == kFieldHeadword || field.number == kFieldHeadwordMarked)) {
    return ReadHeadword(field.number, out);
  }
  return ReadFieldAtCursor(field.Code(), tables, valueIndex, out);
}

// The key less its first prefix-length characters; 138 adds the
// homograph number (flags bits 5-8) as a superscript or in parentheses.
bool IndexCursor::ReadHeadword(std::uint32_t number, FieldValue& out) {
  out = FieldValue();
  StringSlice key;
  if (m_position.IsSentinel() || !m_reader->GetKeyText(m_position, key, false)) return false;
  std::uint32_t prefix = 0;
  std::uint32_t flags = 0;
  // An entry that cannot be read for its tags still shows its key: prefix and flags stay 0, which
  // gives the whole key without a mark.
  if (m_headword.Seek(m_position)) {
    (void)FirstValue(m_headword, kPrefixLengthTag, prefix);
    (void)FirstValue(m_headword, kFlagsTag, flags);
  }
  out.text.AssignTail(key, prefix < key.Length() ? prefix : key.Length());
  if (number != kFieldHeadwordMarked) return true;
  // Flags 0x40 give homograph 2, a superscript; flags 0xA0 give 5, written as " (5)".
  const std::uint32_t homograph = flags >> kHomographShift & kHomographMask;
  // Slot 0 is a filler, so the homograph number indexes the table directly.
  static constexpr char16_t kSuperscripts[] = {0, u'\u00B9', u'\u00B2', u'\u00B3'};
  if (homograph == 0) return true;
  if (homograph < 4) return out.text.AppendChars(&kSuperscripts[homograph], 1);
  return out.text.AppendChars(u" (") && out.text.AppendUnsigned(homograph, 10) && out.text.AppendChars(u")");
}

}  // namespace nubrio
