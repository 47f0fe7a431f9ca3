#pragma once

// What an entry-list link hands on when it names one entry of a dictionary
// by the dictionary's title: the request the view's list page takes.

#include <cstdint>

#include "core/text/StringSlice.h"

namespace nubrio {

struct DictionaryTables;
struct LookupRequest;

// The entry's headword, the dictionary's address by title ("$table=" and
// the table's name after it when the table has one), the dictionary's
// primary language and the entry's ordinal. False when the entry is not in
// the table or memory runs out.
[[nodiscard]] bool BuildEntryLookupRequest(DictionaryTables& tables, std::uint32_t ordinal, const StringSlice& title,
                                           LookupRequest& request);

}  // namespace nubrio
