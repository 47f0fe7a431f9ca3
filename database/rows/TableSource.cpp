#include "database/rows/TableSource.h"

namespace nubrio {

void TableSource::GetItemRecord(const RowPosition& /*position*/, TableItemRecord& item) { item = {}; }

bool TableSource::GetTableName(StringSlice& /*name*/, bool /*next*/) { return false; }

void TableSource::GetTitle(StringSlice& /*title*/) {}

std::uint32_t TableSource::Count() { return kUnknown; }

std::uint32_t TableSource::IndexOf(const RowPosition& /*position*/) { return kUnknown; }

ScriptErrorCode TableSource::CreateRecordSet(ScriptObject*& recordSet) {
  recordSet = nullptr;
  return ScriptErrorCode::kNotImplemented;
}

}  // namespace nubrio
