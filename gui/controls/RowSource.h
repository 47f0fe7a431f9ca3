#pragma once

// RowSource: the rows an item list shows, whatever holds them. The list
// never holds the rows: it walks them from a position and fetches what it
// draws of each. A counted object: every list over it holds a reference.
// Walking starts before the first row; Next from there gives the first row,
// Previous from the end the last; past either end the marks of RowPosition
// stay where they are.

#include <cstdint>

#include "core/containers/RefCounted.h"
#include "core/containers/RowPosition.h"
#include "core/text/StringSlice.h"

namespace nubrio {

// How a list draws a row: bytes 0-2 change the font style, byte 3 set
// makes the row one that cannot be selected.
struct TableItemRecord {
  std::uint8_t bytes[16] = {};
};

class RowSource : public RefCounted {
 public:
  static constexpr std::uint32_t kNoIcon = 0xFFFFFFFF;
  static constexpr std::uint32_t kUnknown = 0xFFFFFFFF;

  [[nodiscard]] virtual RowPosition Previous(const RowPosition& position) = 0;
  [[nodiscard]] virtual RowPosition Next(const RowPosition& position) = 0;
  // The text a list shows for the row.
  virtual void GetFormatted(const RowPosition& position, StringSlice& text) = 0;
  virtual void GetItemRecord(const RowPosition& position, TableItemRecord& item);
  // The image id of the row's icon; kNoIcon for none.
  [[nodiscard]] virtual std::uint32_t GetIcon(const RowPosition& position) = 0;
  // The short text of the list's leading column.
  virtual void GetShortId(const RowPosition& position, StringSlice& text) = 0;
  // The row's number from 1; the marks pass through.
  [[nodiscard]] virtual std::uint32_t Ordinal(const RowPosition& position) = 0;
  [[nodiscard]] virtual RowPosition FromOrdinal(std::uint32_t ordinal) = 0;
  // kUnknown when the source cannot tell.
  [[nodiscard]] virtual std::uint32_t Count();
  // The row's number from 0; kUnknown for the marks.
  [[nodiscard]] virtual std::uint32_t IndexOf(const RowPosition& position);
};

}  // namespace nubrio
