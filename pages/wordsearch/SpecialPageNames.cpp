/*
 * Turns '&'-separated page anchors into structures and back. Both parsers test the prefix, split
 * the anchor into field bounds and, once a second field exists, require field 0 to be exactly the
 * page's name. The writers append the fields in the order the parsers expect and stop at the first
 * append that fails. A field's position decides its meaning, so a change to one side needs the
 * same change to the other.
 */
#include "pages/wordsearch/SpecialPageNames.h"

#include <array>
#include <string_view>

namespace nubrio {

namespace {

constexpr std::u16string_view kSqlName = u"vrpsql";
constexpr std::u16string_view kIndexName = u"vrpindex";
constexpr std::u16string_view kIdeogramName = u"vrpideo";
constexpr std::uint32_t kSqlFields = 5;
constexpr std::uint32_t kIndexFields = 6;

// A field of a page name: the text between two separators, or from one to
// the end when the next is missing.
struct FieldBounds {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  bool present = false;
};

// Splits the anchor at its first count - 1 separators; the last field runs
// to the end. Field 0 is the page's own name.
template <std::size_t N>
std::array<FieldBounds, N> SplitFields(const StringSlice& anchor) {
  std::array<FieldBounds, N> fields{};
  std::uint32_t start = 0;
  for (std::size_t i = 0; i < N; ++i) {
    fields[i].start = start;
    fields[i].present = true;
    std::uint32_t separator = 0;
    // No separator is looked for in the last field, so it may hold '&' itself: with five fields,
    // "vrpsql&7&1&q&a&b" gives "vrpsql", "7", "1", "q" and "a&b". When separators run out earlier,
    // the remaining fields stay not present.
    if (i + 1 == N || !anchor.FindChar('&', separator, start, StringSlice::kToEnd)) {
      fields[i].end = anchor.Length();
      break;
    }
    fields[i].end = separator;
    start = separator + 1;
  }
  return fields;
}

StringSlice FieldText(const StringSlice& anchor, const FieldBounds& field) {
  StringSlice text;
  text.AssignRange(anchor, field.start, field.end - field.start);
  return text;
}

// An unsigned decimal number of at most 32 bits, nothing else.
bool ParseDecimal(const StringSlice& text, std::uint32_t& value) {
  std::uint32_t parsed = 0;
  // The digit test comes first so that signs and blanks are refused whatever ParseUnsigned would
  // accept. The caller's value is written only on success, which lets defaults survive a bad
  // field.
  for (char16_t unit : text.View()) {
    if (unit < u'0' || unit > u'9') {
      return false;
    }
  }
  if (!text.ParseUnsigned(10, parsed)) {
    return false;
  }
  value = parsed;
  return true;
}

bool StartsWith(const StringSlice& anchor, std::u16string_view prefix) {
  // substr stops at the anchor's end, so an anchor shorter than the prefix simply compares
  // unequal.
  return anchor.View().substr(0, prefix.size()) == prefix;
}

bool AppendNumber(StringSlice& anchor, std::uint32_t value) {
  return anchor.AppendChars(u"&") && anchor.AppendUnsigned(value, 10);
}

}  // namespace

bool ParseSqlPageName(const StringSlice& anchor, SqlPageName& name) {
  name.query = StringSlice();
  name.recordSetName = StringSlice();
  if (!StartsWith(anchor, kSqlName)) {
    return false;
  }
  const auto fields = SplitFields<kSqlFields>(anchor);
  if (!fields[1].present) {
    return true;
  }
  if (FieldText(anchor, fields[0]).View() != kSqlName) {
    return false;
  }
  if (fields[4].present) {
    name.recordSetName = FieldText(anchor, fields[4]);
  }
  if (fields[3].present) {
    // Decoded only after the split, so an '&' that was escaped inside the query comes back as text
    // and not as a separator.
    StringSlice query = FieldText(anchor, fields[3]);
    // A query whose escapes do not decode is kept as it was written.
    (void)query.EscapeUri(false, true);
    name.query = query;
  }
  std::uint32_t value = 0;
  if (fields[2].present && ParseDecimal(FieldText(anchor, fields[2]), value)) {
    name.iconFlag = value != 0;
  }
  if (ParseDecimal(FieldText(anchor, fields[1]), value)) {
    name.iconNumber = value;
  }
  return true;
}

bool ParseIndexPageName(const StringSlice& anchor, IndexPageName& name) {
  name = IndexPageName();
  std::u16string_view pageName = kIndexName;
  if (!StartsWith(anchor, kIndexName)) {
    if (!StartsWith(anchor, kIdeogramName)) {
      return false;
    }
    name.ideographic = true;
    pageName = kIdeogramName;
  }
  const auto fields = SplitFields<kIndexFields>(anchor);
  if (!fields[1].present) {
    return true;
  }
  if (FieldText(anchor, fields[0]).View() != pageName) {
    return false;
  }
  // From the last field to the first, so that of the fields that are no
  // numbers the first one read is the name that stays.
  std::uint32_t unkept = kNoPageNumber;
  // Slot 0 is the name, checked above, and the loop ends before it. The last slot gives field 5 a
  // place to be parsed into, so the loop needs no special case. For "vrpindex&12&Names", field 2
  // is no number: the second table stays none, "Names" becomes the record set's name, and 12 is
  // the table.
  std::array<std::uint32_t*, kIndexFields> targets{nullptr,
                                                   &name.tableId,
                                                   &name.secondTableId,
                                                   &name.secondOrdinal,
                                                   &name.entryOrdinal,
                                                   &unkept};
  for (std::size_t i = kIndexFields - 1; i >= 1; --i) {
    if (!fields[i].present) {
      continue;
    }
    StringSlice text = FieldText(anchor, fields[i]);
    if (!ParseDecimal(text, *targets[i])) {
      *targets[i] = kNoPageNumber;
      name.recordSetName = text;
    }
  }
  // Refuses "vrpindex&12&40", and "vrpindex&12&40&Names" as well, since a text in the ordinal's
  // place leaves the ordinal at none.
  if (name.secondTableId != kNoPageNumber && name.secondOrdinal == kNoPageNumber) {
    return false;
  }
  return name.tableId != kNoPageNumber;
}

bool WriteSqlPageName(const SqlPageName& name, StringSlice& anchor) {
  anchor = StringSlice();
  // Escaped in a copy because name is const; an '&' in the query becomes %26 and cannot split the
  // field when the anchor is read back.
  StringSlice query = name.query;
  if (!query.EscapeUri(true, true) || !anchor.AppendChars(kSqlName) || !AppendNumber(anchor, name.iconNumber) ||
      !AppendNumber(anchor, name.iconFlag ? 1 : 0) || !anchor.AppendChars(u"&") || !anchor.Append(query)) {
    return false;
  }
  return name.recordSetName.IsEmpty() || (anchor.AppendChars(u"&") && anchor.Append(name.recordSetName));
}

bool WriteIndexPageName(const IndexPageName& name, StringSlice& anchor) {
  anchor = StringSlice();
  if (!anchor.AppendChars(name.ideographic ? kIdeogramName : kIndexName) || !AppendNumber(anchor, name.tableId)) {
    return false;
  }
  if (name.secondTableId != kNoPageNumber) {
    // A second table 40 without an ordinal is written as "&40&255"; writing 4294967295 would read
    // back as none and make the parser refuse the anchor.
    const std::uint32_t ordinal =
        name.secondOrdinal == kNoPageNumber ? kUnknownSecondOrdinal : name.secondOrdinal;
    if (!AppendNumber(anchor, name.secondTableId) || !AppendNumber(anchor, ordinal)) {
      return false;
    }
    // Nested under the second table because fields count by position: an entry ordinal written
    // alone would be read back as a second table's id.
    if (name.entryOrdinal != kNoPageNumber && !AppendNumber(anchor, name.entryOrdinal)) {
      return false;
    }
  }
  return name.recordSetName.IsEmpty() || (anchor.AppendChars(u"&") && anchor.Append(name.recordSetName));
}

}  // namespace nubrio
