// The word-search view's saved state ("INDX", then 32-bit little-endian
// words), in one of two layouts: per level of a query result, or the two
// levels of an index page with their templates and the text searched
// last. Lengths are checked in 64 bits against the bytes left; a level, a
// position or a row that is no entry of its table starts that level fresh,
// so nothing reads outside the record or the index.
#include <algorithm>
#include <array>
#include <vector>

#include "book/document/BookIndexTable.h"
#include "core/encoding/Encoding.h"
#include "core/text/TextString.h"
#include "database/query/QueryResult.h"
#include "pages/wordsearch/WordSearchView.h"

namespace nubrio {

namespace {

// Both layouts open with the same tag, so the record itself does not say which one follows.
// Whether m_query is set decides that, when saving and again when restoring, so the page's query
// or tables must be set before RestoreState runs.
constexpr std::array<std::uint8_t, 4> kTagBytes = {'I', 'N', 'D', 'X'};
// These are counts of 32-bit words, not bytes. Writers and readers address the words by plain
// index, so a field that moves in a Save method must move in its Restore method too.
constexpr std::uint32_t kTableWords = 17;
constexpr std::uint32_t kQueryWords = 4;
constexpr std::uint32_t kLevelWords = 7;
constexpr std::uint32_t kPadding = 4;

void PutPosition(std::uint32_t* words, const IndexPosition& position) {
  words[0] = position.record;
  words[1] = position.entry;
}

IndexPosition GetPosition(const std::uint32_t* words) { return IndexPosition{words[0], words[1]}; }

// An empty text writes nothing; its zero length in the fixed words is its only trace.
bool WriteText16(ByteStream& stream, const StringSlice& text) {
  return text.IsEmpty() || stream.WriteBytes(text.Data(), text.Length() * 2);
}

// Bytes already known to be there; UTF-16 for code page 65002, else
// converted from the code page.
StringSlice ReadText(ByteStream& stream, std::uint32_t codePage, std::uint32_t bytes) {
  std::vector<std::uint8_t> data(bytes);
  if (bytes == 0 || !stream.ReadBytes(data.data(), bytes)) {
    return StringSlice();
  }
  StringSlice text;
  if (static_cast<std::int32_t>(codePage) == kCodePageUtf16) {
    // Units are put together low byte first, so the bytes 42 30 become 0x3042. With an odd byte
    // count the division drops the last byte, which has already been read from the stream.
    std::u16string units(bytes / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
      units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    }
    return StringSlice(units);
  }
  TextString converted;
  converted.AssignBytes(data.data(), data.size(), static_cast<std::int32_t>(codePage));
  // A failed conversion gives an empty text, but its bytes are already consumed, so the next text
  // in the record is still read from its right place.
  if (!converted.ConvertToUtf16() || !text.AssignString(converted)) {
    return StringSlice();
  }
  return text;
}

bool ReadTag(ByteStream& stream) {
  std::array<std::uint8_t, 4> tag{};
  return stream.ReadBytes(tag.data(), 4) && tag == kTagBytes;
}

}  // namespace

// The round trip from position to ordinal and back is what proves the position: an ordinal below
// the entry count could also come from a position that merely maps near an entry. The sentinel and
// a null table are ruled out before the table is asked.
bool WordSearchView::IsEntryOf(BookIndexTable* table, const IndexPosition& position) {
  return table != nullptr && !position.IsSentinel() &&
         table->OrdinalFromPosition(position) < table->GetEntryCount() &&
         table->PositionFromOrdinal(table->OrdinalFromPosition(position)) == position;
}

bool WordSearchView::SaveState(std::int32_t& position, std::uint32_t& flags, ByteStream& stream) {
  position = m_referencePosition;
  flags = 0;
  // Text lengths need not be multiples of four, so the record is padded at the end; RestoreState
  // skips the same padding with AlignRead.
  return (m_query ? SaveQueryState(stream) : SaveTableState(stream)) && stream.AlignWrite(kPadding) && stream.IsOk();
}

bool WordSearchView::SaveQueryState(ByteStream& stream) {
  // The template length is counted in UTF-16 units here, while each level's typed length below is
  // in bytes. The reader doubles the first and takes the second as it is.
  std::uint32_t head[kQueryWords] = {static_cast<std::uint32_t>(m_level), static_cast<std::uint32_t>(m_levels.size()),
                                     m_headerTemplate.Length(), m_options};
  bool ok = stream.WriteBytes(kTagBytes.data(), 4) && stream.WriteWords(head, kQueryWords);
  for (const LevelState& level : m_levels) {
    // Words 0 to 3 hold the two positions, then come the selection, the code page and the byte
    // length. A typed text of three units stores 6 in the last word.
    std::uint32_t words[kLevelWords] = {};
    PutPosition(words, level.top);
    PutPosition(words + 2, level.second);
    words[4] = static_cast<std::uint32_t>(level.selected);
    words[5] = static_cast<std::uint32_t>(kCodePageUtf16);
    words[6] = level.typed.Length() * 2;
    ok = ok && stream.WriteWords(words, kLevelWords);
  }
  // All fixed words come before any text, so the reader can add up the text lengths and check them
  // before it reads the first one. Two levels take 4 + 16 + 2 * 28 + 4 = 80 bytes ahead of the
  // texts.
  const auto reference = static_cast<std::uint32_t>(m_referencePosition);
  ok = ok && stream.WriteWords(&reference, 1) && WriteText16(stream, m_headerTemplate);
  for (const LevelState& level : m_levels) {
    ok = ok && WriteText16(stream, level.typed);
  }
  return ok;
}

bool WordSearchView::SaveTableState(ByteStream& stream) {
  std::uint32_t words[kTableWords] = {};
  words[0] = static_cast<std::uint32_t>(kCodePageUtf16);
  words[1] = m_first.typed.Length() * 2;
  words[2] = static_cast<std::uint32_t>(kCodePageUtf16);
  words[3] = m_second.typed.Length() * 2;
  words[4] = m_headerTemplate.Length();
  words[5] = m_levelTwoTemplate.Length();
  // The level is stored as the view numbers it: 0 for a one-table page, 1 or 2 for a two-level
  // index.
  words[6] = static_cast<std::uint32_t>(m_level);
  words[7] = m_options;
  words[8] = static_cast<std::uint32_t>(m_first.selected);
  PutPosition(words + 9, m_first.top);
  words[11] = static_cast<std::uint32_t>(m_second.selected);
  PutPosition(words + 12, m_second.top);
  PutPosition(words + 14, m_savedFirstPosition);
  words[16] = static_cast<std::uint32_t>(m_referencePosition);
  // The last searched text carries its own variable-length byte count after the four texts,
  // outside the fixed words.
  return stream.WriteBytes(kTagBytes.data(), 4) && stream.WriteWords(words, kTableWords) &&
         WriteText16(stream, m_first.typed) && WriteText16(stream, m_second.typed) &&
         WriteText16(stream, m_headerTemplate) && WriteText16(stream, m_levelTwoTemplate) &&
         stream.WriteVarUInt(m_lastSearched.Length() * 2) && WriteText16(stream, m_lastSearched);
}

bool WordSearchView::RestoreState(std::int32_t /*position*/, std::uint32_t /*flags*/, ByteStream& stream) {
  const std::uint32_t start = stream.Position();
  // The tag is only peeked at: the stream goes back to the start either way, because the layout
  // readers check the size with the tag included and read it again. False means the record is of
  // another kind; a tagged record whose layout is rejected still returns true, without rebuilding
  // the page.
  if (!ReadTag(stream)) {
    stream.SetPosition(start);
    return false;
  }
  stream.SetPosition(start);
  if (m_query ? RestoreQueryState(stream) : RestoreTableState(stream)) {
    stream.AlignRead(kPadding);
    BuildHeader();
    Reposition();
  }
  return true;
}

bool WordSearchView::RestoreQueryState(ByteStream& stream) {
  const std::uint64_t levels = m_levels.size();
  if (stream.Remaining() < kQueryStateBytes + levels * kQueryLevelBytes + 4 || !ReadTag(stream)) {
    return false;
  }
  std::uint32_t head[kQueryWords] = {};
  stream.TakeWordsRaw(head, kQueryWords);
  // The saved levels are matched to the query's by index, so SetQuery must already have sized
  // m_levels to the same count.
  if (head[1] != levels) {
    return false;
  }
  std::vector<std::array<std::uint32_t, kLevelWords>> saved(levels);
  // The sum is kept in 64 bits because a template length of 0x80000001 would double to just 2 in
  // 32 bits and pass the check below.
  std::uint64_t textBytes = std::uint64_t{head[2]} * 2;
  for (auto& words : saved) {
    stream.TakeWordsRaw(words.data(), kLevelWords);
    textBytes += words[6];
  }
  std::uint32_t reference = 0;
  stream.TakeWordsRaw(&reference, 1);
  if (textBytes > stream.Remaining()) {
    return false;
  }
  // Every rejection lies above this line, so a refused record leaves the view's fields as they
  // were.
  m_options = head[3];
  m_referencePosition = static_cast<std::int32_t>(reference);
  m_headerTemplate = ReadText(stream, static_cast<std::uint32_t>(kCodePageUtf16), head[2] * 2);
  for (std::size_t i = 0; i < levels; ++i) {
    LevelState& level = m_levels[i];
    level = LevelState();
    const auto& words = saved[i];
    level.typed = ReadText(stream, words[5], words[6]);
    // CurrentSource answers for the selected level, so each level is selected in turn before its
    // position is tested. The typed text survives even when the position does not.
    SelectLevel(static_cast<std::int32_t>(i));
    const IndexPosition top = GetPosition(words.data());
    if (IsEntryOf(CurrentSource().table, top)) {
      level.top = top;
      level.second = GetPosition(words.data() + 2);
      // Any negative selection becomes -1, the value for none: a stored 0xFFFFFFFE reads as -2 and
      // is raised to -1.
      level.selected = std::max(-1, static_cast<std::int32_t>(words[4]));
    }
  }
  // The loop left the last level selected, so the saved one is chosen here, or level 0 when it is
  // out of range.
  SelectLevel(head[0] < levels ? static_cast<std::int32_t>(head[0]) : 0);
  return true;
}

bool WordSearchView::RestoreTableState(ByteStream& stream) {
  if (stream.Remaining() < kFixedStateBytes || !ReadTag(stream)) {
    return false;
  }
  std::uint32_t words[kTableWords] = {};
  stream.TakeWordsRaw(words, kTableWords);
  const std::uint64_t textBytes =
      std::uint64_t{words[1]} + words[3] + std::uint64_t{words[4]} * 2 + std::uint64_t{words[5]} * 2;
  if (textBytes > stream.Remaining()) {
    return false;
  }
  m_first = LevelState();
  m_second = LevelState();
  m_first.typed = ReadText(stream, words[0], words[1]);
  m_second.typed = ReadText(stream, words[2], words[3]);
  m_headerTemplate = ReadText(stream, static_cast<std::uint32_t>(kCodePageUtf16), words[4] * 2);
  m_levelTwoTemplate = ReadText(stream, static_cast<std::uint32_t>(kCodePageUtf16), words[5] * 2);
  std::uint32_t searched = 0;
  // A missing or overlong count leaves m_lastSearched unchanged and does not fail the restore; the
  // rest of the state comes from words already read.
  if (stream.ReadVarUInt(searched) && searched <= stream.Remaining()) {
    m_lastSearched = ReadText(stream, static_cast<std::uint32_t>(kCodePageUtf16), searched);
  }
  m_options = words[7];
  m_referencePosition = static_cast<std::int32_t>(words[16]);
  if (IsEntryOf(m_table.Get(), GetPosition(words + 9))) {
    m_first.top = GetPosition(words + 9);
    m_first.selected = std::max(-1, static_cast<std::int32_t>(words[8]));
  }
  // Each level is tested against its own table, so one can start fresh while the other keeps its
  // place.
  if (IsEntryOf(m_secondTable.Get(), GetPosition(words + 12))) {
    m_second.top = GetPosition(words + 12);
    m_second.selected = std::max(-1, static_cast<std::int32_t>(words[11]));
  }
  m_savedFirstPosition = IsEntryOf(m_table.Get(), GetPosition(words + 14)) ? GetPosition(words + 14) : IndexPosition();
  // Levels 1 and 2 with a second table, level 0 without one; a page that
  // lost its second table shows the first from where level 1 stood.
  std::int32_t level = words[6] <= 2 ? static_cast<std::int32_t>(words[6]) : 0;
  if (!m_secondTable) {
    if (level == 2 && !m_savedFirstPosition.IsSentinel()) {
      m_first.top = m_savedFirstPosition;
      m_first.selected = -1;
    }
    level = 0;
  } else if (level == 0) {
    level = 1;
  }
  SelectLevel(level);
  return true;
}

}  // namespace nubrio
