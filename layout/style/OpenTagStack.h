#pragma once

// The open elements of a page with their attributes and computed styles,
// compact enough to be saved with every page start and read back, so that
// a page can be laid out again from its start in the right context.
//
// Words: one record per open tag, innermost last: a frame word, the tag's
// source position, the attribute words, and the frame word again (so the
// stack can be walked both ways). Frame word: bits 0-15 the tag code, 16-23
// the record's length in words, 24-31 the number of strings it owns. A text
// attribute is one word (code, then in bits 16-31 the index of its value
// among the strings); a parsed attribute is a word with the code and 0xFFFF,
// then the value.

#include <cstdint>

#include "core/containers/ObjectPagedArray.h"
#include "core/containers/TypedPagedArray.h"
#include "core/text/StringSlice.h"
#include "layout/markup/ItemSource.h"
#include "layout/style/StyleRecord.h"

namespace nubrio {

class ByteStream;
class StyleOwner;

class OpenTagStack {
 public:
  static constexpr std::uint32_t kNoRecord = 0xFFFFFFFF;
  static constexpr std::uint32_t kMaxRecordWords = 255;

  OpenTagStack();
  OpenTagStack(const OpenTagStack&) = delete;
  OpenTagStack& operator=(const OpenTagStack&) = delete;

  [[nodiscard]] bool CopyFrom(const OpenTagStack& other);
  void TakeFrom(OpenTagStack& other);
  void Clear();
  [[nodiscard]] bool IsEmpty() const { return m_words.Count() == 0; }

  // Takes the current tag of source: an empty tag changes nothing; an
  // opening tag pushes a record with style; a closing tag pops the
  // innermost record (a closing HTML on an empty stack does nothing). False
  // when the record does not fit (more than 255 words) or memory runs out;
  // the stack is then as it was.
  [[nodiscard]] bool Update(TagSource& source, const StyleRecord& style);
  void Pop();

  [[nodiscard]] std::uint32_t CountRecords() const { return m_styles.Count(); }
  // The record index (its first word) of the innermost or outermost record
  // of the code; kNoRecord when none.
  [[nodiscard]] std::uint32_t FindRecord(std::uint32_t code, bool fromInnermost) const;
  // n = 0 is the innermost record.
  [[nodiscard]] std::uint32_t RecordFromInnermost(std::uint32_t n) const;
  // The style inside the record n from the innermost; null when there are
  // not that many.
  [[nodiscard]] StyleRecord* GetStyle(std::uint32_t n);
  [[nodiscard]] std::uint32_t NextRecord(std::uint32_t record) const;
  [[nodiscard]] std::uint32_t PreviousRecord(std::uint32_t record) const;
  [[nodiscard]] std::uint32_t FirstRecord() const { return IsEmpty() ? kNoRecord : 0; }
  [[nodiscard]] std::uint32_t RecordCode(std::uint32_t record) const;
  [[nodiscard]] std::uint32_t RecordPosition(std::uint32_t record) const;
  [[nodiscard]] bool GetParsedAttribute(std::uint32_t record, std::uint32_t code, std::uint32_t& value) const;
  [[nodiscard]] bool GetTextAttribute(std::uint32_t record, std::uint32_t code, StringSlice& text) const;
  [[nodiscard]] std::uint32_t CountAttributes(std::uint32_t record) const;
  // Attribute index of the record: its code, and its value or text.
  [[nodiscard]] bool GetAttributeAt(std::uint32_t record, std::uint32_t index, std::uint32_t& code,
                                    bool& parsed, std::uint32_t& value, StringSlice& text) const;

  // The stack as a block of big-endian words (see the .cpp); false when the
  // stream cannot grow.
  [[nodiscard]] bool Write(ByteStream& stream) const;
  // Reads a block written by Write and rebuilds the styles from base, each
  // record's style computed inside the one before. False, with the stack
  // unchanged, for a short or inconsistent block or when memory runs out.
  [[nodiscard]] bool Read(ByteStream& stream, const StyleRecord& base, StyleOwner& owner);

 private:
  [[nodiscard]] std::uint32_t Word(std::uint32_t index) const { return m_words.Get(index); }
  [[nodiscard]] std::uint32_t StringBase(std::uint32_t record) const;
  [[nodiscard]] bool RebuildStyles(const StyleRecord& base, StyleOwner& owner);

  WordArray m_words;
  ObjectPagedArray<StringSlice> m_strings;
  StyleRecordArray m_styles;
};

}  // namespace nubrio
