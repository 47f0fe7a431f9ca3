#pragma once

// What the document view makes its special pages from: a query page (the
// query, its title, the row icon of a bulleted list, the record set a page
// script reads the chosen entry through, the page's options), an index page
// (its tables as an index anchor names them, with the texts a request adds)
// and a list page (a word list or the search history over a record set).
// The pending search state is the text a rebuilt search page takes back.

#include <cstdint>
#include <optional>

#include "core/containers/RefCounted.h"
#include "core/text/StringSlice.h"
#include "database/rows/TableSource.h"
#include "library/host/SpecialContent.h"
#include "pages/list/WordListEntry.h"
#include "pages/wordsearch/SpecialPageNames.h"

namespace nubrio {

struct QueryPageRequest {
  StringSlice query;
  StringSlice title;
  std::uint32_t iconNumber = 0;
  bool iconFlag = false;
  StringSlice recordSetName;
  std::uint32_t options = 0;
};

// The table ids 65535 and up stand for the book's default special table.
inline constexpr std::uint32_t kDefaultSpecialTableId = 65535;

struct IndexPageRequest {
  // The tables, the ordinals, the record-set name and the ideogram flag.
  IndexPageName name;
  std::uint32_t options = 0;
  // A text to restore into the page as if typed; empty: none.
  StringSlice stateText;
  // The key whose entry of the first table opens the second (two tables).
  StringSlice key;
  // The header template and the level-2 template.
  StringSlice headerText;
  StringSlice levelTwoText;
};

struct ListPageRequest {
  ContentKind kind = ContentKind::kWordList;
  RefPtr<TableSource> records;
  // The word list's primary language.
  std::uint32_t language = 0;
  // The message string's id; 0: none.
  std::uint32_t messageId = 0;
  std::int32_t selection = -1;
  std::uint32_t flags = 0;
  std::optional<WordListEntry> entry;
};

struct PendingSearchState {
  StringSlice text;
  // The page's options word: its input mode is in bits 16-19.
  std::uint32_t kind = 0;
  // The language of the page's table in the low 10 bits.
  std::uint32_t source = 0;
};

}  // namespace nubrio
