/*
 * Turns a database error code into the message scripts receive, using the code's number as an
 * index into a fixed list.
 */
#include "database/engine/DatabaseError.h"

namespace nubrio {

namespace {

// The order must follow the values of DatabaseError: kColumnNotFound is 6 and picks the entry at
// index 6.
constexpr std::u16string_view kErrorTexts[] = {
    u"",
    u"Database ERROR 01: the table already exists or there is not enough memory to create it.",
    u"Database ERROR 02: table not found",
    u"Database ERROR 03: the table is locked. Discard existing RecorSet objects and try again.",
    u"Database ERROR 04: could not save the database.",
    u"Database ERROR 05: not enough memory for this operation.",
    u"Database ERROR 06: column not found",
    u"Database ERROR 07: cannot create column because it already exists with a different type",
};

}  // namespace

std::u16string_view DatabaseErrorText(DatabaseError error) {
  const auto index = static_cast<std::uint32_t>(error);
  // A value past the list gives an empty text instead of reading beyond it.
  return index < std::size(kErrorTexts) ? kErrorTexts[index] : std::u16string_view();
}

}  // namespace nubrio
