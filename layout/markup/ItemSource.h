#pragma once

// The interface through which the paginator and the flow builder read a
// document: the mark-up reader for mark-up, the plain-text reader for text.
// Both hand out one item at a time: a tag with its attributes, a text run,
// white space or a break opportunity, in a properly nested order.

#include <cstdint>

#include "core/text/StringSlice.h"

namespace nubrio {

class ByteStream;
class TextStream;

// Results of ItemSource::Next.
enum class ItemResult : std::uint32_t {
  kEnd = 0,      // end of the text, or the scanner failed
  kText = 1,     // a text run (GetText)
  kTag = 2,      // a tag (GetCurrentTag and the attributes)
  kSpace = 3,    // white space
  kNothing = 4,  // nothing to report: call again
  kBreak = 5,    // a zero-width break opportunity; the run holds the text joined before it
};

// One attribute of the current tag: its value text (empty when it has
// none), its code (1..210) and whether it is complete (it has a value or
// another attribute followed it).
struct AttributeRecord {
  StringSlice value;
  std::uint32_t code = 0;
  bool complete = false;
};

// What the style code reads of a tag: a live tag of a reader, or one stored
// on the open-tag stack.
class TagSource {
 public:
  TagSource() = default;
  TagSource(const TagSource&) = delete;
  TagSource& operator=(const TagSource&) = delete;
  virtual ~TagSource() = default;

  // Always true for the readers; false when a source cannot tell.
  [[nodiscard]] virtual bool GetPosition(std::uint32_t& position) = 0;
  // The code of the last tag (0 for none) and its two flags.
  [[nodiscard]] virtual std::uint32_t GetCurrentTag(bool& closing, bool& empty) = 0;
  [[nodiscard]] virtual std::uint32_t GetAttributeCount() = 0;
  // Null when the index is not below the count.
  [[nodiscard]] virtual const AttributeRecord* GetAttribute(std::uint32_t index) = 0;
  // The value text of the first attribute with the code; false (and an
  // empty text) when there is none.
  [[nodiscard]] virtual bool GetAttributeText(std::uint32_t code, StringSlice& text);
  // The first attribute with the code, parsed by its code; false when it is
  // absent or does not parse.
  [[nodiscard]] virtual bool GetAttributeValue(std::uint32_t code, std::uint32_t& value);

 protected:
  // The first attribute with the code, null when none.
  [[nodiscard]] const AttributeRecord* FindAttribute(std::uint32_t code);
};

class ItemSource : public TagSource {
 public:
  // Empties the reader's state and moves to position; with resynchronise
  // at a position other than 0, the reader first steps to a place where an
  // item can begin and answers whether it found one.
  [[nodiscard]] virtual bool Restart(std::uint32_t position, bool resynchronise) = 0;
  virtual void Seek(std::uint32_t position) = 0;
  // Re-reads from position, which lies before the current one.
  [[nodiscard]] virtual bool SeekBack(std::uint32_t position) = 0;
  virtual void SetSource(TextStream* source, std::uint32_t parameter) = 0;
  // Lets the text block cache free every block but the current one.
  virtual void ReleaseCache() = 0;
  [[nodiscard]] virtual ItemResult Next() = 0;
  [[nodiscard]] virtual ItemResult GetLastResult() = 0;
  // The run of the last text item.
  [[nodiscard]] virtual const StringSlice& GetText() = 0;
  // When the current tag opens a non-empty element, reads on to its
  // matching end tag (or the end); the result of the last Next.
  [[nodiscard]] virtual ItemResult SkipElement();
  [[nodiscard]] virtual TextStream* GetSource() = 0;
  [[nodiscard]] virtual std::uint32_t GetSourceParameter() = 0;
  // The reader's state at its position, so that a page can be read again
  // from its start.
  [[nodiscard]] virtual bool SaveState(ByteStream& stream) = 0;
  // False leaves the reader unusable until it is restarted; the caller lays
  // the page out afresh.
  [[nodiscard]] virtual bool RestoreState(ByteStream& stream) = 0;
  // A place at or before position, no further back than reach, where
  // nothing read before it carries over: Restart(start, false) there reads
  // on as a reader come from the text's start would, in the states the
  // body begins with. False for a reader whose states hang on everything
  // before (mark-up, whose open elements must be read from the start); the
  // reader is to be restarted afterwards.
  [[nodiscard]] virtual bool FindFreshStart(std::uint32_t /*position*/, std::uint32_t /*reach*/,
                                            std::uint32_t& /*start*/) {
    return false;
  }
};

}  // namespace nubrio
