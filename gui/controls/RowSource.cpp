/*
 * Default answers for sources that supply no draw record, count or index: a zeroed record or
 * kUnknown.
 */
#include "gui/controls/RowSource.h"

namespace nubrio {

void RowSource::GetItemRecord(const RowPosition& /*position*/, TableItemRecord& item) { item = {}; }

std::uint32_t RowSource::Count() { return kUnknown; }

std::uint32_t RowSource::IndexOf(const RowPosition& /*position*/) { return kUnknown; }

}  // namespace nubrio
