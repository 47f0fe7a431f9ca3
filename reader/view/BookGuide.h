#pragma once

// BookGuide: the look-ups of the open book's guide for a document view:
// the named places of its reference table ("start", "toc"...), the
// position a reference names, and a query result standing at the index
// entry the current page belongs to.

#include <cstdint>

#include "core/containers/RefCounted.h"
#include "core/text/StringSlice.h"

namespace nubrio {

class QueryCursor;
class QueryResult;
class ShownPage;

class BookGuide {
 public:
  explicit BookGuide(const ShownPage& shown) : m_shown(shown) {}

  // The places the reference table names, which the navigator's entry
  // numbers go to; an entry's text is its title, else its type.
  [[nodiscard]] std::uint32_t GetEntryCount() const;
  [[nodiscard]] bool GetEntryText(std::uint32_t n, StringSlice& text) const;
  // The position of the reference's anchor, or -1; the current page's
  // start for no name.
  [[nodiscard]] std::int32_t FindReferencePosition(const StringSlice& name) const;
  // A result over the index table "table=" + name, advanced to the entry
  // the current page's start belongs to; null when the book cannot tell.
  [[nodiscard]] RefPtr<QueryResult> QueryFromCurrentPage(const StringSlice& table, QueryCursor& cursor) const;

 private:
  const ShownPage& m_shown;
};

}  // namespace nubrio
