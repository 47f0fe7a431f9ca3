#pragma once

// TableSource: the rows of a table as lists show them and record sets walk
// them, whatever holds the table (a database table, a query over a book's
// index). A table is a row source of the toolkit, so every list can show
// one; it adds the row's main text, the table's names and title, and the
// record set made over it. Walking is the row source's (see RowSource).

#include <cstdint>

#include "core/containers/RowPosition.h"
#include "core/text/StringSlice.h"
#include "gui/controls/RowSource.h"
#include "script/values/ScriptErrorCode.h"

namespace nubrio {

class ScriptObject;

class TableSource : public RowSource {
 public:
  // The row's main text.
  virtual void GetText(const RowPosition& position, StringSlice& text) = 0;
  // The source's table name, or with next the name of the table after it;
  // false when there is none.
  [[nodiscard]] virtual bool GetTableName(StringSlice& name, bool next);
  virtual void GetTitle(StringSlice& title);
  // A record-set script object over the source, for sources that make one.
  virtual ScriptErrorCode CreateRecordSet(ScriptObject*& recordSet);
};

}  // namespace nubrio
