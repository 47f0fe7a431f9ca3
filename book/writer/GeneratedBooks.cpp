/*
 * Builds two kinds of page as complete books by running string templates through one substitution
 * loop into a BookWriter. Each page is a head, one piece per item or row, and an end, followed by
 * record 0. The cart's contents entries come before the items they link to, so they write link
 * placeholders that the writer fills in once the targets are known. Nothing checks for errors
 * between the pieces: the writer keeps an error flag, and the closing WriteHeader call reports it.
 */
#include "book/writer/GeneratedBooks.h"

#include <vector>

#include "book/writer/BookWriter.h"
#include "core/encoding/LanguageTable.h"

namespace nubrio {

namespace {

constexpr std::u16string_view kMark = u"###";

// A field of a template: its text, or the placeholder of a link.
struct Field {
  // Both views only borrow their characters, so the strings behind them must live until
  // WriteTemplate returns.
  std::u16string_view name;
  std::u16string_view text;
  bool isLink = false;
  // Read only when isLink is set; text is then ignored.
  uint32_t linkId = 0;
};

// Item texts are the user's: written as text, never as mark-up.
std::u16string EscapeMarkup(std::u16string_view text) {
  // One pass over the input, so the "&" of an entity just written is not escaped again: "a<b"
  // becomes "a&lt;b".
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    switch (c) {
      case u'&':
        out += u"&amp;";
        break;
      case u'<':
        out += u"&lt;";
        break;
      case u'>':
        out += u"&gt;";
        break;
      case u'"':
        out += u"&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The template's text with each "###name###" replaced by its field; a name
// without a field stays as it is written.
void WriteTemplate(BookWriter& writer, PageTemplate id, std::initializer_list<Field> fields) {
  const char16_t* text = GetStringResource(static_cast<uint32_t>(id));
  if (text == nullptr) {
    writer.WriteResourceString(static_cast<uint32_t>(id));  // sets the error flag
    return;
  }
  std::u16string_view rest(text);
  for (;;) {
    const size_t open = rest.find(kMark);
    // A mark with no partner ends the loop, and the rest of the template is written as it stands.
    const size_t close = open == rest.npos ? rest.npos : rest.find(kMark, open + kMark.size());
    if (close == rest.npos) break;
    const std::u16string_view name = rest.substr(open + kMark.size(), close - open - kMark.size());
    const Field* field = nullptr;
    for (const Field& candidate : fields) {
      // Names match exactly, case included; of two fields with the same name the later one wins.
      if (candidate.name == name) field = &candidate;
    }
    if (field == nullptr) {
      writer.WriteText(rest.substr(0, close));
      // The closing mark stays in rest because it may open the next field. With x unknown,
      // "###x### a ###name###" writes "###x", then "### a ", and still finds name.
      rest = rest.substr(close);
      continue;
    }
    writer.WriteText(rest.substr(0, open));
    if (field->isLink) {
      writer.WriteLinkPlaceholder(field->linkId);
    } else {
      // The search resumes after the closing mark, so a "###" inside a field's text is never taken
      // for a field.
      writer.WriteText(field->text);
    }
    rest = rest.substr(close + kMark.size());
  }
  writer.WriteText(rest);
}

std::u16string DecimalText(size_t n) {
  std::u16string digits;
  // The test comes last so that 0 gives "0" and not an empty text. Digits come out lowest first,
  // hence the insertion at the front: 120 yields 0, 2, 1.
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + n % 10));
    n /= 10;
  } while (n != 0);
  return digits;
}

bool WriteHeader(BookWriter& writer, std::u16string_view title) {
  std::vector<uint8_t> titleBytes;
  BookWriterHeader header;
  header.uniqueId = writer.NewUniqueId();
  // A title that cannot be converted leaves the header without one, and the book is still written.
  // The header only views titleBytes, which must outlive the call below.
  if (writer.EncodeText(title, titleBytes)) header.title = titleBytes;
  return writer.WriteHeader(header);
}

}  // namespace

bool WriteCartBook(BookWriter& writer, std::u16string_view name, std::u16string_view title,
                   std::span<const std::u16string> items) {
  const std::u16string count = DecimalText(items.size());
  const std::u16string shownName = EscapeMarkup(name);
  const std::u16string shownTitle = EscapeMarkup(title);
  WriteTemplate(writer, PageTemplate::kCartHead,
                {{u"cart_title", shownTitle}, {u"cart_name", shownName}, {u"nb_cart_elem", count}});
  // Escaped once and used twice, for the contents entry and for the item itself.
  std::vector<std::u16string> shown;
  shown.reserve(items.size());
  for (const std::u16string& item : items) shown.push_back(EscapeMarkup(item));
  for (uint32_t i = 0; i < shown.size(); ++i) {
    // The item's index serves as its link id, which ties this placeholder to the target added in
    // the second loop.
    WriteTemplate(writer, PageTemplate::kCartContentsEntry,
                  {{u"position", {}, true, i}, {u"cart_elem_text", shown[i]}});
  }
  WriteTemplate(writer, PageTemplate::kCartContentsEnd, {});
  if (shown.empty()) WriteTemplate(writer, PageTemplate::kCartEmpty, {});
  for (uint32_t i = 0; i < shown.size(); ++i) {
    // Comes before the item's template, so that the link leads to the start of the item and not
    // behind it.
    writer.AddLinkTarget(i);
    WriteTemplate(writer, PageTemplate::kCartItem, {{u"text", shown[i]}});
  }
  WriteTemplate(writer, PageTemplate::kCartEnd, {});
  // The header gets the title unescaped, since record 0 holds plain text and not mark-up.
  return WriteHeader(writer, title);
}

bool WriteInteractionsBook(BookWriter& writer, std::u16string_view title, std::span<const InteractionRow> rows) {
  const std::u16string shownTitle = EscapeMarkup(title);
  const std::u16string count = DecimalText(rows.size());
  WriteTemplate(writer, PageTemplate::kInteractionsHead, {{u"cart_title", shownTitle}, {u"nb_interac_elem", count}});
  if (rows.empty()) WriteTemplate(writer, PageTemplate::kInteractionsNone, {});
  for (const InteractionRow& row : rows) {
    const std::u16string first = EscapeMarkup(row.first);
    const std::u16string second = EscapeMarkup(row.second);
    const std::u16string firstClass = EscapeMarkup(row.firstClass);
    const std::u16string secondClass = EscapeMarkup(row.secondClass);
    // The link is escaped too: an "&" in it reaches the page as "&amp;".
    const std::u16string href = EscapeMarkup(row.href);
    WriteTemplate(writer, PageTemplate::kInteractionsRow,
                  {{u"drug1_elem_text", first},
                   {u"drug2_elem_text", second},
                   {u"class1_elem_text", firstClass},
                   {u"class2_elem_text", secondClass},
                   {u"HREF", href}});
  }
  WriteTemplate(writer, PageTemplate::kInteractionsEnd, {});
  return WriteHeader(writer, title);
}

}  // namespace nubrio
