/*
 * Default answers for sources without a table name, title or record set; GetTitle leaves its
 * argument untouched.
 */
#include "database/rows/TableSource.h"

namespace nubrio {

bool TableSource::GetTableName(StringSlice& /*name*/, bool /*next*/) { return false; }

void TableSource::GetTitle(StringSlice& /*title*/) {}

ScriptErrorCode TableSource::CreateRecordSet(ScriptObject*& recordSet) {
  recordSet = nullptr;
  return ScriptErrorCode::kNotImplemented;
}

}  // namespace nubrio
