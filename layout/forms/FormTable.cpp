/*
 * Turns entries of a book's forms index into plain form and field records. A caller first gets a
 * position, from a key or by following the link of a position's entry, and then reads the entry
 * there as a form or as a field. Either read clears the record, collects the entry's flag pairs
 * and text triples, and then loads the strings that the triples refer to. The only state is the
 * borrowed index reader, which must outlive the table object.
 */
#include "layout/forms/FormTable.h"

#include <array>
#include <span>
#include <vector>

#include "book/index/IndexEntryReader.h"
#include "book/index/IndexReader.h"
#include "core/text/StringSlice.h"

namespace nubrio {
namespace {

// Tags of the table's entries.
constexpr std::uint32_t kKindTag = 1;
constexpr std::uint32_t kFieldIdTag = 2;
constexpr std::uint32_t kRangeTag = 6;
constexpr std::uint32_t kFlagTag = 7;
constexpr std::uint32_t kTextTag = 11;

// What a text of tag 11 is: {kind, reference, length}.
enum class TextKind : std::uint32_t { kAction = 0, kEncoding = 1, kMethod = 2, kValue = 3, kSubmitScript = 8 };
// What a pair of tag 7 sets: {code, value}.
enum class FlagCode : std::uint32_t { kChecked = 5, kSelected = 6, kAutoSubmit = 7, kPersistent = 9 };

// Both bounds are inclusive. Only the range is tested, so 3 passes although FormFieldKind has no
// name for it.
constexpr std::uint32_t kFirstKind = 2;
constexpr std::uint32_t kLastKind = 14;

template <std::size_t N>
using Group = std::array<std::uint32_t, N>;

// The tag's values in groups of N; none when the entry lacks the tag.
// Every group takes at least one byte of the tag's data, which bounds the
// walk.
template <std::size_t N>
std::vector<Group<N>> ReadGroups(IndexEntryReader& entry, std::uint32_t tag) {
  std::vector<Group<N>> groups;
  std::uint32_t length = 0;
  std::uint32_t perEntry = 0;
  if (!entry.FindTag(tag, length, perEntry)) {
    return groups;
  }
  Group<N> group{};
  // The length caps the number of tries, and the first group that cannot be read ends the walk
  // sooner. Six values read with N = 3 give two groups.
  for (std::uint32_t i = 0; i < length && entry.ReadValues(std::span<std::uint32_t>(group), true); ++i) {
    groups.push_back(group);
  }
  return groups;
}

// The first value of the tag, when the entry has it.
bool ReadFirst(IndexEntryReader& entry, std::uint32_t tag, std::uint32_t& value) {
  std::uint32_t length = 0;
  std::uint32_t perEntry = 0;
  return entry.FindTag(tag, length, perEntry) && entry.ReadValue(value);
}

}  // namespace

bool FormTable::Find(std::u16string_view key, IndexPosition& position) {
  // A lookup that ends on the sentinel counts as not found, so callers never read an entry from
  // it.
  return m_index.FindKey(key, position, true) && !position.IsSentinel();
}

bool FormTable::FollowLink(IndexPosition& position) {
  IndexEntryReader entry(m_index);
  return entry.FollowLinkTag(position, kLinkTag);
}

// The output is assigned only on success; a failed load leaves the caller's string as it was.
bool FormTable::Text(std::uint32_t reference, std::uint32_t length, std::u16string& out) {
  StringSlice text;
  if (!m_index.GetKeyTextAt(reference, length, text)) {
    return false;
  }
  out.assign(text.View());
  return true;
}

bool FormTable::ReadForm(const IndexPosition& position, FormTableEntry& out) {
  out = FormTableEntry{};
  StringSlice key;
  if (!m_index.GetKeyText(position, key, false)) {
    return false;
  }
  out.name.assign(key.View());
  IndexEntryReader entry(m_index);
  if (!entry.Seek(position)) {
    return false;
  }
  std::uint32_t length = 0;
  std::uint32_t perEntry = 0;
  if (entry.FindTag(kRangeTag, length, perEntry)) {
    // Starts zeroed because the result of the read is ignored: values that cannot be read stay 0,
    // as they do for a form without this tag.
    Group<2> range{};
    (void)entry.ReadValues(std::span<std::uint32_t>(range), true);
    out.start = range[0];
    out.end = range[1];
  }
  const std::vector<Group<2>> flags = ReadGroups<2>(entry, kFlagTag);
  // The texts load string records: the entry's groups are read first.
  const std::vector<Group<3>> texts = ReadGroups<3>(entry, kTextTag);
  // The pair {7, 1} turns autoSubmit on and {9, 0} turns persistent off. Other codes are passed
  // over, and when a code repeats the last pair wins.
  for (const Group<2>& flag : flags) {
    if (static_cast<FlagCode>(flag[0]) == FlagCode::kAutoSubmit) {
      out.autoSubmit = flag[1] != 0;
    } else if (static_cast<FlagCode>(flag[0]) == FlagCode::kPersistent) {
      out.persistent = flag[1] != 0;
    }
  }
  for (const Group<3>& text : texts) {
    std::u16string piece;
    switch (static_cast<TextKind>(text[0])) {
      case TextKind::kAction:
        if (!Text(text[1], text[2], piece)) {
          return false;
        }
        // Action and submit script may be spread over several triples and are joined in entry
        // order, so "a/" and "b" give "a/b". Encoding and method are replaced instead, so their
        // last text stays.
        out.action += piece;
        break;
      case TextKind::kEncoding:
        if (!Text(text[1], text[2], out.encodingText)) {
          return false;
        }
        break;
      case TextKind::kMethod:
        if (!Text(text[1], text[2], out.methodText)) {
          return false;
        }
        break;
      case TextKind::kSubmitScript:
        if (!Text(text[1], text[2], piece)) {
          return false;
        }
        out.submitScript += piece;
        break;
      default:
        break;
    }
  }
  return !out.name.empty();
}

bool FormTable::ReadField(const IndexPosition& position, FieldTableEntry& out) {
  out = FieldTableEntry{};
  IndexEntryReader entry(m_index);
  std::uint32_t value = 0;
  // The kind is settled before anything else is read: an entry without one, or with 1 or 15, is
  // refused at once.
  if (!entry.Seek(position) || !ReadFirst(entry, kKindTag, out.kind) || out.kind < kFirstKind ||
      out.kind > kLastKind) {
    return false;
  }
  // The id is optional; without the tag it stays -1.
  if (ReadFirst(entry, kFieldIdTag, value)) {
    out.id = static_cast<std::int32_t>(value);
  }
  const std::vector<Group<2>> flags = ReadGroups<2>(entry, kFlagTag);
  const std::vector<Group<3>> texts = ReadGroups<3>(entry, kTextTag);
  for (const Group<2>& flag : flags) {
    if (static_cast<FlagCode>(flag[0]) == FlagCode::kChecked) {
      out.checked = flag[1] != 0;
    } else if (static_cast<FlagCode>(flag[0]) == FlagCode::kSelected) {
      // Kept as a number, not as a yes or no: {6, 2} gives 2, while -1 means the entry had no such
      // pair.
      out.selected = static_cast<std::int32_t>(flag[1]);
    }
  }
  for (const Group<3>& text : texts) {
    // The kind is tested first, so texts of other kinds are never loaded and cannot make the field
    // fail.
    if (static_cast<TextKind>(text[0]) == TextKind::kValue && !Text(text[1], text[2], out.value)) {
      return false;
    }
  }
  return true;
}

}  // namespace nubrio
