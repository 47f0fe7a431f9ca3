/*
 * Compiles a display template into a list of items and renders that list for the entry under a
 * cursor. Parse alternates between literals and field names, and puts a separator directly behind
 * its field. RenderTemplate depends on that order, since it looks one item ahead to learn whether
 * a field repeats.
 */
#include "book/index/EntryTemplate.h"

namespace nubrio {

namespace {

constexpr char16_t kQuote = u'\'';
constexpr char16_t kBar = u'|';

bool StartsName(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_'; }
bool InName(char16_t c) { return StartsName(c) || (c >= u'0' && c <= u'9'); }

// Literal text up to a name start outside quotes (or, for a separator, up
// to an unquoted bar, which is consumed); false when a quote stays open or
// a separator does not close.
bool ReadLiteral(std::u16string_view text, std::size_t& at, bool separator, std::u16string& out) {
  bool quoted = false;
  while (at < text.size()) {
    const char16_t c = text[at];
    if (c == kQuote) {
      // The pair is tested before a single quote toggles the state, so it gives a quote inside and
      // outside quoted text: 'it''s' becomes it's.
      if (at + 1 < text.size() && text[at + 1] == kQuote) {
        out.push_back(kQuote);
        at += 2;
        continue;
      }
      quoted = !quoted;
      ++at;
      continue;
    }
    if (!quoted && separator && c == kBar) {
      ++at;
      return true;
    }
    // The letter is not consumed; Parse goes on from it and reads it as the start of a field name.
    if (!quoted && !separator && StartsName(c)) break;
    out.push_back(c);
    ++at;
  }
  return !quoted && !separator;
}

}  // namespace

bool EntryFormatter::ResolveFieldName(std::u16string_view name, std::uint32_t number, FieldDescriptor& field) {
  if (name == u"orth") {
    field = {0xFFFFFFFF, kNoFieldTable, 0, kFieldKindPseudo, kFieldHeadwordMarked};
    return true;
  }
  if (m_naming == nullptr) return false;
  // The first value of the matching link triple becomes the mode of the field.
  std::uint32_t mode = 0;
  const std::uint32_t tag = FindLinkedEntry(name, *m_naming, mode, number);
  if (tag != kNoLinkedTag) {
    field = {tag, kNoFieldTable, mode, kFieldKindString, 0};
    return true;
  }
  return m_tables != nullptr && m_tables->ResolveKeyField(*m_naming, name, field);
}

TemplateParse EntryFormatter::Parse(std::u16string_view text, std::uint32_t number, std::vector<TemplateItem>& items) {
  items.clear();
  std::size_t at = 0;
  while (at < text.size()) {
    if (!StartsName(text[at])) {
      TemplateItem literal;
      if (!ReadLiteral(text, at, false, literal.text)) return TemplateParse::kError;
      items.push_back(std::move(literal));
      continue;
    }
    const std::size_t start = at;
    while (at < text.size() && InName(text[at])) ++at;
    TemplateItem field;
    field.type = TemplateItem::Type::kField;
    if (!ResolveFieldName(text.substr(start, at - start), number, field.field)) return TemplateParse::kError;
    items.push_back(std::move(field));
    // A space and a bar right behind a field stop the parse; the items read so far stay in the
    // list and the rest of the text is not looked at.
    if (text.substr(at).starts_with(u" |")) return TemplateParse::kEndsWithBar;
    if (at < text.size() && text[at] == kBar) {
      ++at;
      TemplateItem separator;
      separator.type = TemplateItem::Type::kSeparator;
      if (!ReadLiteral(text, at, true, separator.text)) return TemplateParse::kError;
      items.push_back(std::move(separator));
    }
  }
  return TemplateParse::kDone;
}

std::u16string RenderTemplate(const std::vector<TemplateItem>& items, IndexCursor& cursor, FieldTables* tables,
                              std::size_t capacity) {
  std::u16string out;
  auto append = [&](std::u16string_view text) {
    // A piece that does not fit is left out whole, and a shorter one after it may still go in.
    // With capacity 10 and 6 characters written, 3 more fit but 4 do not.
    if (out.size() + text.size() < capacity) out.append(text);
  };
  for (std::size_t i = 0; i < items.size(); ++i) {
    const TemplateItem& item = items[i];
    if (item.type == TemplateItem::Type::kLiteral) {
      append(item.text);
      continue;
    }
    if (item.type != TemplateItem::Type::kField) continue;
    const TemplateItem* separator =
        i + 1 < items.size() && items[i + 1].type == TemplateItem::Type::kSeparator ? &items[i + 1] : nullptr;
    // The marked headword reads the same for every value index, so repeating it would never reach
    // a missing value.
    const bool repeats = separator != nullptr && item.field.number != kFieldHeadwordMarked;
    for (std::uint32_t value = 0;; ++value) {
      FieldValue read;
      if (!cursor.ReadFieldText(item.field, value, tables, read) || read.missing) break;
      // Only a repeating field gets past value 0, so separator is not null here. Values a and b
      // with the separator ", " give "a, b".
      if (value > 0) append(separator->text);
      append(read.text.View());
      if (!repeats) break;
    }
  }
  return out;
}

}  // namespace nubrio
