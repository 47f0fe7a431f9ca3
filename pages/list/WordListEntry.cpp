/*
 * Turns the parts of a dictionary word into one list entry, folding the dictionary's title and
 * optional table into a single link text.
 */
#include "pages/list/WordListEntry.h"

namespace nubrio {

namespace {

constexpr char16_t kRedirectPrefix[] = u"oeb:redirect?title=";
constexpr char16_t kTableSeparator[] = u"$table=";

}  // namespace

bool WordListEntry::Build(const StringSlice& text, const StringSlice& form, const StringSlice& title,
                          const StringSlice& table, std::uint32_t languageId, std::uint32_t entryNumber,
                          const StringSlice& id) {
  word = text;
  formatted = form.View() == text.View() ? StringSlice() : form;
  language = languageId;
  entry = entryNumber;
  shortId = id;
  dictionary = StringSlice(std::u16string_view(kRedirectPrefix));
  if (!dictionary.Append(title)) {
    return false;
  }
  // An empty table ends the link after the title; otherwise "$table=" and the table follow.
  return table.IsEmpty() || (dictionary.AppendChars(kTableSeparator) && dictionary.Append(table));
}

}  // namespace nubrio
