/*
 * Keeps the open tags of a page as a compact stack of framed word records, with the text values
 * they own and one computed style per record in two parallel arrays. Update turns a live tag into
 * a pushed record or a pop, and the walking and look-up methods move by the frame word at either
 * end of a record. Write saves only words and strings; Read checks such a block, recomputes the
 * styles from the outermost record inwards through StoredTagView, and replaces the stack only when
 * all of that succeeded.
 */
#include "layout/style/OpenTagStack.h"

#include <memory>
#include <new>

#include "core/encoding/Encoding.h"
#include "core/keywords/MarkupName.h"
#include "core/stream/ByteStream.h"
#include "layout/markup/MarkupNames.h"
#include "layout/markup/TagTable.h"
#include "layout/style/AttributeValue.h"
#include "layout/style/StoredTagView.h"
#include "layout/style/TagStyle.h"

namespace nubrio {
namespace {

constexpr std::uint32_t kParsedMarker = 0xFFFF;
constexpr std::uint32_t kFrameWords = 3;  // the two frame words and the position

// Length and string count must each fit in 8 bits, which the 255-word limit in Update ensures.
// Code 5 with 6 words and 1 string gives 0x01060005.
std::uint32_t MakeFrame(std::uint32_t code, std::uint32_t length, std::uint32_t strings) {
  return (code & 0xFFFF) | (length << 16) | (strings << 24);
}
std::uint32_t FrameCode(std::uint32_t frame) { return frame & 0xFFFF; }
std::uint32_t FrameLength(std::uint32_t frame) { return (frame >> 16) & 0xFF; }
std::uint32_t FrameStrings(std::uint32_t frame) { return frame >> 24; }
bool IsParsedWord(std::uint32_t word) { return (word >> 16) == kParsedMarker; }
bool IsKnownCode(std::uint32_t code) { return !GetMarkupNameText(code).empty(); }
bool IsElementCode(std::uint32_t code) { return HasTagFlag(code, kTagElement); }

// Checks the records of a block: lengths of at least 3 that stay inside
// the words and match at both ends, known codes, and text attributes whose
// strings follow one another from 0 and number stringCount in all.
bool RecordsAreConsistent(const WordArray& words, std::uint32_t stringCount) {
  const std::uint32_t total = words.Count();
  std::uint32_t nextString = 0;
  for (std::uint32_t record = 0; record < total;) {
    const std::uint32_t frame = words.Get(record);
    const std::uint32_t length = FrameLength(frame);
    // The minimum length also keeps the loop moving, since a length of 0 would stay on the same
    // record for ever. The matching frame at the end is what Pop and PreviousRecord read.
    if (length < kFrameWords || length > total - record || words.Get(record + length - 1) != frame ||
        !IsElementCode(FrameCode(frame))) {
      return false;
    }
    const std::uint32_t end = record + length - 1;
    // String indexes run on from record to record: if the first record owns strings 0 and 1, the
    // next text word must carry 2. Pop relies on this, because it drops strings from the end by
    // count alone.
    std::uint32_t strings = 0;
    for (std::uint32_t at = record + 2; at < end; ++at) {
      const std::uint32_t word = words.Get(at);
      if (!IsKnownCode(word & 0xFFFF)) {
        return false;
      }
      if (IsParsedWord(word)) {
        if (++at >= end) {
          return false;
        }
      } else if ((word >> 16) != nextString + strings++ || (word >> 16) >= stringCount) {
        return false;
      }
    }
    if (strings != FrameStrings(frame)) {
      return false;
    }
    nextString += strings;
    record += length;
  }
  return nextString == stringCount;
}

}  // namespace

OpenTagStack::OpenTagStack() : m_words(6), m_strings(4), m_styles(3) {}

bool OpenTagStack::CopyFrom(const OpenTagStack& other) {
  if (&other == this) {
    return true;
  }
  // The arrays keep their pages, so that a stack copied into again and
  // again (the states kept after each tag a page reads) allocates nothing.
  if (!m_words.CopyFrom(other.m_words) || !m_strings.CopyFrom(other.m_strings) ||
      !m_styles.CopyFrom(other.m_styles)) {
    // Some arrays may already hold the other stack's content and some not, so all three are
    // emptied to keep words, strings and styles in step.
    Clear();
    return false;
  }
  return true;
}

void OpenTagStack::TakeFrom(OpenTagStack& other) {
  if (&other == this) {
    return;
  }
  m_words.TakeFrom(other.m_words);
  m_strings.TakeFrom(other.m_strings);
  m_styles.TakeFrom(other.m_styles);
}

void OpenTagStack::Clear() {
  m_words.Clear();
  m_strings.Clear();
  m_styles.Clear();
}

bool OpenTagStack::Update(TagSource& source, const StyleRecord& style) {
  bool closing = false;
  bool empty = false;
  const std::uint32_t code = source.GetCurrentTag(closing, empty);
  if (empty) {
    return true;
  }
  if (closing) {
    // The closing tag's code is not compared with the record's, so the records match the open
    // elements only while the source delivers balanced tags.
    Pop();
    return true;
  }
  const std::uint32_t attributes = source.GetAttributeCount();
  // Counts the worst case of two words per attribute, so at most 126 attributes pass: 2 * 126 + 3
  // is 255, the largest length a frame word can hold.
  const std::uint64_t wanted = 2ull * attributes + kFrameWords;
  if (wanted > kMaxRecordWords) {
    return false;
  }
  const std::uint32_t wordStart = m_words.Count();
  const std::uint32_t stringStart = m_strings.Count();
  const std::uint32_t styleStart = m_styles.Count();
  auto undo = [&] {
    m_words.SetCount(wordStart);
    m_strings.SetCount(stringStart);
    m_styles.SetCount(styleStart);
    return false;
  };
  // All space is obtained before the first write, so the filling below has no failure path of its
  // own.
  if (!m_words.Reserve(wordStart + wanted) || !m_strings.Reserve(std::uint64_t{stringStart} + attributes) ||
      !m_styles.Reserve(std::uint64_t{styleStart} + 1)) {
    return undo();
  }
  std::uint32_t position = 0;
  (void)source.GetPosition(position);
  // A placeholder, because the length and string count are known only once the attributes are
  // stored.
  m_words.At(wordStart) = 0;
  m_words.At(wordStart + 1) = position;
  std::uint32_t at = wordStart + 2;
  std::uint32_t strings = 0;
  for (std::uint32_t i = 0; i < attributes; ++i) {
    const AttributeRecord* attribute = source.GetAttribute(i);
    // An unknown code must not be stored, or RecordsAreConsistent would refuse the block when it
    // is read back.
    if (attribute == nullptr || !IsKnownCode(attribute->code)) {
      continue;
    }
    if (HasTagFlag(attribute->code, kTagPlainText)) {
      // The index counts from the bottom of the whole stack, not from this record, so a look-up
      // can use it directly.
      const std::uint32_t index = stringStart + strings++;
      m_strings.At(index) = attribute->value;
      m_words.At(at++) = attribute->code | (index << 16);
    } else if (std::uint32_t value = 0; ParseAttributeValue(attribute->code, *attribute, value)) {
      m_words.At(at++) = attribute->code | (kParsedMarker << 16);
      m_words.At(at++) = value;
    }
  }
  // Here at is the slot of the closing frame, hence the + 1. One text and one parsed attribute
  // take 1 + 2 words, which with the position and both frames makes a length of 6.
  const std::uint32_t frame = MakeFrame(code, at + 1 - wordStart, strings);
  m_words.At(wordStart) = frame;
  m_words.At(at) = frame;
  m_styles.At(styleStart) = style;
  return true;
}

void OpenTagStack::Pop() {
  const std::uint32_t count = m_words.Count();
  if (count == 0) {
    return;
  }
  const std::uint32_t frame = Word(count - 1);
  // A length above the count empties the words instead of wrapping below zero; the string count is
  // bounded likewise.
  const std::uint32_t length = FrameLength(frame) <= count ? FrameLength(frame) : count;
  m_words.SetCount(count - length);
  const std::uint32_t strings = FrameStrings(frame);
  m_strings.SetCount(m_strings.Count() >= strings ? m_strings.Count() - strings : 0);
  if (m_styles.Count() > 0) {
    m_styles.SetCount(m_styles.Count() - 1);
  }
}

std::uint32_t OpenTagStack::FindRecord(std::uint32_t code, bool fromInnermost) const {
  if (fromInnermost) {
    for (std::uint32_t record = RecordFromInnermost(0); record != kNoRecord; record = PreviousRecord(record)) {
      if (RecordCode(record) == code) {
        return record;
      }
    }
  } else {
    for (std::uint32_t record = FirstRecord(); record != kNoRecord; record = NextRecord(record)) {
      if (RecordCode(record) == code) {
        return record;
      }
    }
  }
  return kNoRecord;
}

std::uint32_t OpenTagStack::RecordFromInnermost(std::uint32_t n) const {
  // The last word is the innermost record's closing frame, so with 8 words and a last length of 3
  // the record starts at 5. Asking for more records than exist ends at kNoRecord.
  std::uint32_t record = IsEmpty() ? kNoRecord : m_words.Count() - FrameLength(Word(m_words.Count() - 1));
  for (; n > 0 && record != kNoRecord; --n) {
    record = PreviousRecord(record);
  }
  return record;
}

StyleRecord* OpenTagStack::GetStyle(std::uint32_t n) {
  const std::uint32_t count = m_styles.Count();
  return n < count ? &m_styles.At(count - 1 - n) : nullptr;
}

// The argument must be the first word of a real record; unlike PreviousRecord, this does not
// accept kNoRecord. With records of 5 and 3 words, 0 leads to 5, and 5 leads to 8, the count,
// which means the end.
std::uint32_t OpenTagStack::NextRecord(std::uint32_t record) const {
  const std::uint32_t next = record + FrameLength(Word(record));
  return next < m_words.Count() ? next : kNoRecord;
}

// The word just before a record is the closing frame of the one outside it, so its length leads
// back to that record's start.
std::uint32_t OpenTagStack::PreviousRecord(std::uint32_t record) const {
  return record == 0 || record == kNoRecord ? kNoRecord : record - FrameLength(Word(record - 1));
}

std::uint32_t OpenTagStack::RecordCode(std::uint32_t record) const { return FrameCode(Word(record)); }

std::uint32_t OpenTagStack::RecordPosition(std::uint32_t record) const { return Word(record + 1); }

std::uint32_t OpenTagStack::CountAttributes(std::uint32_t record) const {
  const std::uint32_t end = record + FrameLength(Word(record)) - 1;
  std::uint32_t count = 0;
  for (std::uint32_t at = record + 2; at < end; ++at, ++count) {
    at += IsParsedWord(Word(at)) ? 1 : 0;
  }
  return count;
}

// Attributes take one or two words, so the index cannot be turned into an offset and the walk
// counts it down from the first attribute. On false, code, value and text are left alone, but
// parsed may have changed.
bool OpenTagStack::GetAttributeAt(std::uint32_t record, std::uint32_t index, std::uint32_t& code, bool& parsed,
                                  std::uint32_t& value, StringSlice& text) const {
  const std::uint32_t end = record + FrameLength(Word(record)) - 1;
  for (std::uint32_t at = record + 2; at < end; ++at) {
    const std::uint32_t word = Word(at);
    parsed = IsParsedWord(word);
    if (index-- == 0) {
      code = word & 0xFFFF;
      value = parsed ? Word(at + 1) : 0;
      if (parsed) {
        text.Release();
      } else {
        text = m_strings.Get(word >> 16);
      }
      return true;
    }
    at += parsed ? 1 : 0;
  }
  return false;
}

// Passes over text attributes even when their code matches. The first match wins if a tag repeats
// an attribute, and value is untouched on false, whereas GetTextAttribute releases its text.
bool OpenTagStack::GetParsedAttribute(std::uint32_t record, std::uint32_t code, std::uint32_t& value) const {
  const std::uint32_t end = record + FrameLength(Word(record)) - 1;
  for (std::uint32_t at = record + 2; at < end; ++at) {
    const std::uint32_t word = Word(at);
    if (IsParsedWord(word)) {
      if ((word & 0xFFFF) == code) {
        value = Word(at + 1);
        return true;
      }
      ++at;
    }
  }
  return false;
}

bool OpenTagStack::GetTextAttribute(std::uint32_t record, std::uint32_t code, StringSlice& text) const {
  const std::uint32_t end = record + FrameLength(Word(record)) - 1;
  for (std::uint32_t at = record + 2; at < end; ++at) {
    const std::uint32_t word = Word(at);
    if (IsParsedWord(word)) {
      ++at;
    } else if ((word & 0xFFFF) == code) {
      text = m_strings.Get(word >> 16);
      return true;
    }
  }
  text.Release();
  return false;
}

// The block: W, the W words, S, B (bytes of all strings' characters), the
// code page 65002, then when S is not 0 the characters big-endian, zero
// padding to 4 bytes and the S lengths. All numbers big-endian.
bool OpenTagStack::Write(ByteStream& stream) const {
  const std::uint32_t wordCount = m_words.Count();
  const std::uint32_t stringCount = m_strings.Count();
  std::uint64_t characters = 0;
  for (std::uint32_t i = 0; i < stringCount; ++i) {
    characters += m_strings.Get(i).Length();
  }
  const std::uint64_t textBytes = characters * 2;
  const std::uint64_t size = 16 + 4ull * wordCount + (stringCount != 0 ? ((textBytes + 3) & ~3ull) + 4ull * stringCount : 0);
  // The sizes are summed in 64 bits so that these limits see the true total before it is narrowed.
  // The raw appends below depend on the space reserved here.
  if (textBytes > 0xFFFFFFFF || size > 0xFFFFFFFF || !stream.ReserveAppend(static_cast<std::uint32_t>(size))) {
    return false;
  }
  const std::uint32_t header[] = {wordCount};
  stream.AppendWordsBigEndianRaw(header, 1);
  for (std::uint32_t i = 0; i < wordCount; ++i) {
    const std::uint32_t word = Word(i);
    stream.AppendWordsBigEndianRaw(&word, 1);
  }
  const std::uint32_t counts[] = {stringCount, static_cast<std::uint32_t>(textBytes),
                                  static_cast<std::uint32_t>(kCodePageUtf16)};
  stream.AppendWordsBigEndianRaw(counts, 3);
  if (stringCount != 0) {
    for (std::uint32_t i = 0; i < stringCount; ++i) {
      const StringSlice& text = m_strings.Get(i);
      stream.AppendU16sBigEndianRaw(reinterpret_cast<const std::uint16_t*>(text.Data()), text.Length());
    }
    // Characters take 2 bytes, so the remainder is 0 or 2 and one zero unit is enough: 3
    // characters make 6 bytes, padded to 8.
    if ((textBytes & 3) != 0) {
      const std::uint16_t pad = 0;
      stream.AppendU16sBigEndianRaw(&pad, 1);
    }
    for (std::uint32_t i = 0; i < stringCount; ++i) {
      const std::uint32_t length = m_strings.Get(i).Length();
      stream.AppendWordsBigEndianRaw(&length, 1);
    }
  }
  return stream.IsOk();
}

bool OpenTagStack::Read(ByteStream& stream, const StyleRecord& base, StyleOwner& owner) {
  std::uint32_t wordCount = 0;
  // The multiplication is done in 64 bits, as a count of 0x40000000 would wrap to 0 in 32 bits and
  // pass.
  if (stream.Remaining() < 4 || !stream.ReadWordsBigEndian(&wordCount, 1) ||
      std::uint64_t{wordCount} * 4 > stream.Remaining()) {
    return false;
  }
  // Everything is built in a separate stack, so an early return leaves this one unchanged; bytes
  // already read from the stream are not given back.
  OpenTagStack read;
  if (!read.m_words.Reserve(wordCount)) {
    return false;
  }
  for (std::uint32_t i = 0; i < wordCount; ++i) {
    stream.TakeWordsBigEndianRaw(&read.m_words.At(i), 1);
  }
  std::uint32_t counts[3] = {};
  if (!stream.ReadWordsBigEndian(counts, 3)) {
    return false;
  }
  const std::uint32_t stringCount = counts[0];
  const std::uint32_t textBytes = counts[1];
  if (stringCount == 0 && textBytes != 0) {
    return false;
  }
  if (stringCount != 0) {
    const std::uint64_t padded = (std::uint64_t{textBytes} + 3) & ~3ull;
    // Text and lengths are measured against the remaining bytes first, because the raw reads that
    // follow are not tested one by one.
    if (counts[2] != static_cast<std::uint32_t>(kCodePageUtf16) || (textBytes & 1) != 0 ||
        padded + 4ull * stringCount > stream.Remaining() || !read.m_strings.Reserve(stringCount)) {
      return false;
    }
    StringSlice all;
    char16_t* units = textBytes != 0 ? all.GetWritable(0, textBytes / 2) : nullptr;
    if (textBytes != 0 && units == nullptr) {
      return false;
    }
    stream.TakeU16sBigEndianRaw(reinterpret_cast<std::uint16_t*>(units), textBytes / 2);
    stream.AlignRead(4);
    std::uint64_t used = 0;
    for (std::uint32_t i = 0; i < stringCount; ++i) {
      std::uint32_t length = 0;
      stream.TakeWordsBigEndianRaw(&length, 1);
      if (length > textBytes / 2 - used) {
        return false;
      }
      read.m_strings.At(i).AssignRange(all, static_cast<std::uint32_t>(used), length);
      used += length;
    }
    // The lengths must use up the text exactly: 8 bytes need lengths that add up to 4.
    if (used * 2 != textBytes) {
      return false;
    }
  }
  // The order matters: RebuildStyles walks by the stored lengths, so RecordsAreConsistent must
  // accept them first.
  if (!stream.IsOk() || !RecordsAreConsistent(read.m_words, stringCount) || !read.RebuildStyles(base, owner)) {
    return false;
  }
  TakeFrom(read);
  return true;
}

bool OpenTagStack::RebuildStyles(const StyleRecord& base, StyleOwner& owner) {
  std::uint32_t records = 0;
  for (std::uint32_t record = FirstRecord(); record != kNoRecord; record = NextRecord(record)) {
    ++records;
  }
  if (!m_styles.Reserve(records)) {
    return false;
  }
  StyleRecord outer = base;
  std::uint32_t index = 0;
  for (std::uint32_t record = FirstRecord(); record != kNoRecord; record = NextRecord(record), ++index) {
    // The view reads only words and strings, so filling the styles meanwhile does not disturb it.
    // Going outermost first means each parent style is already computed.
    StoredTagView view(*this, record);
    StyleRecord& parent = index == 0 ? outer : m_styles.At(index - 1);
    (void)ComputeTagStyle(view, base, parent, m_styles.At(index), owner);
  }
  return true;
}

}  // namespace nubrio
