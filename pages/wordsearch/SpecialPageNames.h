#pragma once

// The anchors that name a query page and an index page (the text after the
// "$" of the page's URL), written when the page is made and read back when
// a saved place or the history reopens it. Fields are separated by '&' and
// numbers are unsigned decimal:
//   vrpsql&ICON&FLAG&QUERY[&NAME]      QUERY escaped as a URI component;
//                                      NAME (the record set's) runs to the
//                                      end and may hold '&'
//   vrpindex&A[&B&C[&D]][&NAME]        A the table id, B the second table's,
//   vrpideo&...                        C the ordinal given with it, D the
//                                      entry ordinal; "vrpideo" for an index
//                                      of ideographic headwords

#include <cstdint>

#include "core/text/StringSlice.h"

namespace nubrio {

// An index page field that was not given.
inline constexpr std::uint32_t kNoPageNumber = 0xFFFFFFFF;
// What stands for a second table's ordinal that is not known: the low 8
// bits of "none", all the page reads of that ordinal. "None" itself would
// make a second table without its ordinal, which no anchor may name.
inline constexpr std::uint32_t kUnknownSecondOrdinal = kNoPageNumber & 0xFF;

struct SqlPageName {
  std::uint32_t iconNumber = 0;
  bool iconFlag = false;
  StringSlice query;
  StringSlice recordSetName;
};

struct IndexPageName {
  std::uint32_t tableId = kNoPageNumber;
  std::uint32_t secondTableId = kNoPageNumber;
  std::uint32_t secondOrdinal = kNoPageNumber;
  std::uint32_t entryOrdinal = kNoPageNumber;
  StringSlice recordSetName;
  bool ideographic = false;
};

// False when the anchor is no query page's. The icon number and flag keep
// the caller's values where their fields are missing or are no numbers.
[[nodiscard]] bool ParseSqlPageName(const StringSlice& anchor, SqlPageName& name);
// False when the anchor is no index page's, when it names no table, or when
// it gives a second table without the ordinal that goes with it.
[[nodiscard]] bool ParseIndexPageName(const StringSlice& anchor, IndexPageName& name);

// The anchors the parsers read back (without the "$"); false when memory
// runs out. The record-set name is written when it is not empty.
[[nodiscard]] bool WriteSqlPageName(const SqlPageName& name, StringSlice& anchor);
// The second table, with its ordinal (kUnknownSecondOrdinal when that is
// none), when one is given; the entry ordinal only then and when it is
// known.
[[nodiscard]] bool WriteIndexPageName(const IndexPageName& name, StringSlice& anchor);

}  // namespace nubrio
