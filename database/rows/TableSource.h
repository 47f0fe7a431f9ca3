#pragma once

// TableSource: the rows of a table as lists show them and record sets walk
// them, whatever holds the table (a database table, a query over a book's
// index). A counted object: every list and record set over it holds a
// reference. Walking starts before the first row; Next from there gives the
// first row, Previous from the end the last; past either end the marks of
// RowPosition stay where they are.

#include <cstdint>

#include "core/containers/RefCounted.h"
#include "core/text/StringSlice.h"
#include "database/rows/RowPosition.h"
#include "script/values/ScriptErrorCode.h"

namespace nubrio {

class ScriptObject;

// How a list draws a row: bytes 0-2 change the font style, byte 3 set
// makes the row one that cannot be selected.
struct TableItemRecord {
  std::uint8_t bytes[16] = {};
};

class TableSource : public RefCounted {
 public:
  static constexpr std::uint32_t kNoIcon = 0xFFFFFFFF;
  static constexpr std::uint32_t kUnknown = 0xFFFFFFFF;

  [[nodiscard]] virtual RowPosition Previous(const RowPosition& position) = 0;
  [[nodiscard]] virtual RowPosition Next(const RowPosition& position) = 0;
  // The row's main text.
  virtual void GetText(const RowPosition& position, StringSlice& text) = 0;
  // The text a list shows for the row.
  virtual void GetFormatted(const RowPosition& position, StringSlice& text) = 0;
  virtual void GetItemRecord(const RowPosition& position, TableItemRecord& item);
  // The image id of the row's icon; kNoIcon for none.
  [[nodiscard]] virtual std::uint32_t GetIcon(const RowPosition& position) = 0;
  virtual void GetShortId(const RowPosition& position, StringSlice& text) = 0;
  // The source's table name, or with next the name of the table after it;
  // false when there is none.
  [[nodiscard]] virtual bool GetTableName(StringSlice& name, bool next);
  virtual void GetTitle(StringSlice& title);
  // The row's number from 1; the marks pass through.
  [[nodiscard]] virtual std::uint32_t Ordinal(const RowPosition& position) = 0;
  [[nodiscard]] virtual RowPosition FromOrdinal(std::uint32_t ordinal) = 0;
  // kUnknown when the source cannot tell.
  [[nodiscard]] virtual std::uint32_t Count();
  // The row's number from 0; kUnknown for the marks.
  [[nodiscard]] virtual std::uint32_t IndexOf(const RowPosition& position);
  // A record-set script object over the source, for sources that make one.
  virtual ScriptErrorCode CreateRecordSet(ScriptObject*& recordSet);
};

}  // namespace nubrio
