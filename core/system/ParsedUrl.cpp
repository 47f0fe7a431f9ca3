/*
 * Splits a link or file path into kind, host, text, number and anchor, and builds text from them
 * again. Parse sends "oeb:" texts to ParseInternal and treats the rest, except refused web links,
 * as document paths; it never touches the anchor, which SetText stores beforehand. With a base,
 * SetText goes through Resolve, which parses the link alone and lets JoinRelative merge the paths.
 * BuildText is the way back: GetFullText adds the anchor to its encoded form, while Format takes
 * the decoded path without the query.
 */
#include "core/system/ParsedUrl.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>

#include "core/text/TextString.h"

namespace nubrio {

namespace {

constexpr std::u16string_view kInternalScheme = u"oeb:";
constexpr std::u16string_view kRedirectHost = u"redirect";
constexpr std::u16string_view kDatabaseHost = u"database";

// Internal hosts, searched first row first: the name to id direction takes
// the first row of a name, the id to name direction the first row of an id.
struct HostRow {
  std::u16string_view name;
  UrlHost id;
};
// The redirect and database rows carry kNone; ParseInternal recognises them by name and records
// them in the kind instead.
constexpr HostRow kHosts[] = {
    {u"vrp_iconlib", UrlHost::kIconLibrary}, {u"library", UrlHost::kLibrary},
    {kRedirectHost, UrlHost::kNone},         {u"bookstore", UrlHost::kBookstore},
    {u"bookmarks", UrlHost::kBookmarks},     {u"about", UrlHost::kAbout},
    {u"cart", UrlHost::kCart},               {kDatabaseHost, UrlHost::kNone},
};

// The two databases that the reader keeps under fixed names.
struct FixedUrl {
  std::u16string_view text;
  UrlHost host;
};
constexpr FixedUrl kFixedUrls[] = {
    {u"oeb:database?name=nubrio_history", UrlHost::kHistory},
    {u"oeb:database?name=nubrio_wordlist", UrlHost::kWordList},
};

struct ParameterRow {
  std::u16string_view name;
  UrlParameter id;
};
constexpr ParameterRow kParameters[] = {
    {u"name", UrlParameter::kName},       {u"cat", UrlParameter::kCategory}, {u"title", UrlParameter::kTitle},
    {u"action", UrlParameter::kAction},   {u"subpath", UrlParameter::kSubpath}, {u"param", UrlParameter::kParam},
};

struct CategoryRow {
  std::u16string_view prefix;
  BookmarkCategory code;
};
// No prefix here begins another one, so the order of the rows does not affect the match.
constexpr CategoryRow kCategories[] = {
    {u"VRP_all_", BookmarkCategory::kAll},
    {u"VRP_bookmarks_", BookmarkCategory::kBookmarks},
    {u"VRP_audiomarks_", BookmarkCategory::kAudiomarks},
    {u"VRP_annotations_", BookmarkCategory::kAnnotations},
    {u"VRP_highlights_", BookmarkCategory::kHighlights},
};

bool StartsWith(const StringSlice& text, std::u16string_view prefix) { return text.View().starts_with(prefix); }

// The first row whose field equals the value, or null.
template <class Row, size_t N, class Field, class Value>
const Row* FindRow(const Row (&rows)[N], Field Row::*field, const Value& value) {
  const Row* found = std::ranges::find(rows, value, field);
  return found == std::end(rows) ? nullptr : found;
}

// Kind 3 is another way of writing a kind-1 URL.
int32_t OrderOfKind(UrlKind kind) {
  return kind == UrlKind::kDocument ? static_cast<int32_t>(UrlKind::kPlain) : static_cast<int32_t>(kind);
}

template <class T>
int CompareValues(T a, T b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

// The text is built aside, so a failure leaves the anchor as it was. Prefix "$" with 12 gives
// "$12", and "##-pos" with 12 gives "##-pos12".
bool MakeDecimalAnchor(std::u16string_view prefix, uint32_t n, StringSlice& anchor) {
  StringSlice work;
  if (!work.AppendChars(prefix) || !work.AppendUnsigned(n, 10)) {
    return false;
  }
  anchor = std::move(work);
  return true;
}

// The first of '$' and '#' at or after from, or the end.
uint32_t FindAnchorMark(const StringSlice& text, uint32_t from) {
  // In "a.prc$12#top" the '$' at 5 comes before the '#' at 8, so the result is 5.
  return std::min(text.FindCharOrEnd('$', from, StringSlice::kToEnd), text.FindCharOrEnd('#', from, StringSlice::kToEnd));
}

// A link whose decoded text is an absolute device path.
bool IsAbsoluteLink(const StringSlice& linkText) {
  // Works on a copy, so the link itself stays encoded. A text that cannot be decoded, or a lone
  // backslash, counts as relative.
  StringSlice decoded = linkText;
  return decoded.EscapeUri(false, true) && decoded.Length() >= 2 && decoded[0] == u'\\';
}

}  // namespace

void ParsedUrl::Clear() { *this = ParsedUrl(); }

// Leaves m_anchor alone: Resolve takes the other fields from the base but the anchor from the
// link.
void ParsedUrl::Assign(const ParsedUrl& other) {
  m_text = other.m_text;
  m_number = other.m_number;
  m_kind = other.m_kind;
  m_host = other.m_host;
  m_extra = other.m_extra;
}

bool ParsedUrl::Parse(const StringSlice& text, bool raw) {
  m_number = 0;
  const uint32_t anchorEnd = GetAnchorEnd(text);
  if (StartsWith(text, kInternalScheme)) {
    return ParseInternal(text, anchorEnd);
  }
  // Web pages are not documents of the reader: the shell hands them on.
  if (StartsWith(text, u"http:")) {
    return false;
  }
  m_host = UrlHost::kNone;
  m_kind = UrlKind::kPlain;
  // A raw text is already encoded, so its first '$' or '#' does start the anchor: "ch1.htm#top" is
  // stored as "ch1.htm".
  if (raw) {
    m_text.AssignRange(text, 0, anchorEnd);
    return true;
  }
  // A text not yet encoded is a path as the file system names it: a '#' or
  // '$' in it belongs to a file or folder name ("Book #2.prc"), and cutting
  // there would name another file.
  m_text = text;
  return m_text.EscapeUri(true, true);
}

bool ParsedUrl::ParseInternal(const StringSlice& text, uint32_t anchorEnd) {
  const uint32_t hostStart = static_cast<uint32_t>(kInternalScheme.size());
  std::optional<UrlHost> fixedHost;
  StringSlice hostName;
  uint32_t query = 0;
  // The search stops at the anchor, so a '?' inside the anchor does not start a query.
  if (text.FindChar('?', query, hostStart, anchorEnd)) {
    // The whole text is compared, so only the exact fixed URLs get kHistory or kWordList; other
    // database URLs keep the row's kNone and differ by their query text.
    if (const FixedUrl* fixed = FindRow(kFixedUrls, &FixedUrl::text, text.View())) {
      fixedHost = fixed->host;
    }
    hostName.AssignRange(text, hostStart, query - hostStart);
    m_text.AssignRange(text, query, anchorEnd - query);
  } else {
    hostName.AssignRange(text, hostStart, anchorEnd - hostStart);
    m_text.Release();
  }
  const HostRow* row = FindRow(kHosts, &HostRow::name, hostName.View());
  // An unknown host fails after m_text has been replaced but before m_host and m_kind are, so the
  // fields do not belong together after a false result.
  if (row == nullptr) {
    return false;
  }
  m_host = fixedHost.value_or(row->id);
  const bool special = m_host == UrlHost::kLibrary || m_host == UrlHost::kBookmarks || m_host == UrlHost::kAbout;
  m_kind = special ? UrlKind::kSpecialPage : UrlKind::kInternalPage;
  // "oeb:library?title=x" has its host at 4 to 10 and its query from 11. It ends up as a redirect
  // with the text "?title=x", which BuildText writes back as "oeb:redirect?title=x".
  if (m_host == UrlHost::kLibrary && (StartsWith(m_text, u"?title=") || StartsWith(m_text, u"?name="))) {
    m_host = UrlHost::kNone;
    m_kind = UrlKind::kRedirect;
  } else if (row->name == kRedirectHost) {
    m_kind = UrlKind::kRedirect;
  } else if (row->name == kDatabaseHost) {
    m_kind = UrlKind::kDatabase;
  }
  return true;
}

bool ParsedUrl::ParseTextString(const TextString& text) {
  StringSlice slice;
  return slice.AssignString(text) && Parse(slice, false);
}

bool ParsedUrl::SetBookLink(const StringSlice& text, uint32_t number) {
  if (!Parse(text, true)) {
    return false;
  }
  // Set after Parse, which resets the number to 0 and chooses a kind of its own.
  m_number = number;
  m_kind = UrlKind::kBookLink;
  return true;
}

bool ParsedUrl::SetText(const StringSlice& text, const ParsedUrl* base) {
  if (base != nullptr) {
    return Resolve(text, *base);
  }
  // The anchor is saved separately because the raw Parse below cuts the text at the same mark. A
  // text without one clears the previous anchor.
  StringSlice anchor;
  GetAnchor(text, anchor);
  m_anchor = anchor;
  return Parse(text, true);
}

bool ParsedUrl::Resolve(const StringSlice& text, const ParsedUrl& base) {
  // The base may be this very object, so its fields are copied before anything here is rewritten.
  const ParsedUrl origin = base;
  ParsedUrl link;
  // Parsing with a null base keeps SetText from coming back into Resolve.
  if (!link.SetText(text, nullptr)) {
    return false;
  }
  // The link stands by itself when the base is an internal page, when it is not of a document
  // kind, or when its decoded path starts at the root.
  if (origin.m_kind == UrlKind::kInternalPage || !link.IsDocumentKind() || IsAbsoluteLink(link.m_text)) {
    *this = link;
    return true;
  }
  // What remains is a relative link, which needs a document to start from. This object is still
  // unchanged when that fails.
  if (!origin.IsDocumentKind()) {
    return false;
  }
  Assign(origin);
  m_host = UrlHost::kNone;
  m_anchor = link.m_anchor;
  // A link that is only an anchor, such as "#top", stays in the base document and keeps its text
  // and query. In both cases the kind and number remain those of the base.
  return link.m_text.IsEmpty() || JoinRelative(link);
}

// The link's path joined to the folder of this URL's path (the book file's
// folder when the link names a book), then encoded, with the link's query.
bool ParsedUrl::JoinRelative(const ParsedUrl& link) {
  StringSlice basePath = m_text;
  StripUrlQuery(basePath);
  StringSlice linkPath = link.m_text;
  StringSlice linkQuery;
  // The query has to be taken before the strip below removes it. It keeps its '?' so that it can
  // be appended as it is.
  GetQuery(linkPath, linkQuery, true);
  StripUrlQuery(linkPath);
  // The base path decodes as Format reads it, so that the folder is the
  // one the base document was opened from.
  if (!basePath.EscapeUri(false, true) || !linkPath.EscapeUri(false, true)) {
    return false;
  }
  const StringSlice bookExtension(u".prc");
  // With base "\Books\a.prc\ch1.htm" and link "b.prc", the last ".prc" is at 8, so the base is cut
  // to 8 + 4 = 12 characters, "\Books\a.prc". The new book then lands beside the old one and not
  // inside it.
  if (link.m_text.Find(bookExtension, 0) < link.m_text.Length()) {
    std::u16string_view path = basePath.View();
    const size_t last = path.rfind(bookExtension.View());
    if (last != std::u16string_view::npos) {
      basePath.AssignRange(basePath, 0, static_cast<uint32_t>(last + bookExtension.Length()));
    }
  }
  TextString folder;
  TextString relative;
  if (!basePath.CopyToString(folder) || !linkPath.CopyToString(relative)) {
    return false;
  }
  // The result is dropped because a failure shows in the IsOk test below.
  static_cast<void>(folder.AppendPath(relative, true));
  StringSlice joined;
  if (!folder.IsOk() || !joined.AssignString(folder) || !joined.ReplaceChar(u'/', u'\\', UINT32_MAX)) {
    return false;
  }
  // Leading ".." segments that climb above the root stop there.
  const bool rooted = !basePath.IsEmpty() && basePath[0] == u'\\';
  if (rooted && (joined.IsEmpty() || joined[0] != u'\\') && !joined.InsertChars(u"\\", 1, 0)) {
    return false;
  }
  // The query was never decoded, so it joins after the encoding; added earlier, it would be
  // encoded a second time.
  if (!joined.EscapeUri(true, true) || !joined.Append(linkQuery)) {
    return false;
  }
  // The path is replaced only here, so the failures above leave m_text holding the base's text.
  m_text = std::move(joined);
  return true;
}

// Out is emptied first and filled only at the end, so a false result leaves it empty. Without the
// query the text is also decoded.
bool ParsedUrl::BuildText(StringSlice& out, bool withQuery) const {
  out.Release();
  StringSlice work;
  bool ok = true;
  switch (m_kind) {
    case UrlKind::kInternalPage: {
      const HostRow* row = FindRow(kHosts, &HostRow::id, m_host);
      ok = row != nullptr && work.AppendChars(kInternalScheme) && work.AppendChars(row->name) && work.Append(m_text);
      break;
    }
    case UrlKind::kPlain:
    case UrlKind::kBookLink:
    case UrlKind::kDocument:
    case UrlKind::kLiteral:
      work = m_text;
      break;
    case UrlKind::kRedirect:
    case UrlKind::kDatabase:
      // The name comes from the kind and not from m_host, since kHistory and kWordList have no row
      // in kHosts.
      ok = work.AppendChars(kInternalScheme) &&
           work.AppendChars(m_kind == UrlKind::kRedirect ? kRedirectHost : kDatabaseHost) && work.Append(m_text);
      break;
    // kSpecialPage ends here: library, bookmarks and about pages have no text form.
    default:
      return false;
  }
  if (!ok) {
    return false;
  }
  if (!withQuery) {
    // The query goes before decoding, since an encoded question mark in a file name would
    // afterwards look like the query mark.
    StripUrlQuery(work);
    if (!work.EscapeUri(false, true)) {
      return false;
    }
  }
  out = std::move(work);
  return true;
}

bool ParsedUrl::GetFullText(StringSlice& out) const { return BuildText(out, true) && out.Append(m_anchor); }

bool ParsedUrl::Format(TextString& out) const {
  StringSlice text;
  if (BuildText(text, false) && text.CopyToString(out)) {
    return true;
  }
  out.Clear();
  // Each failure is reported as kNoMemory, also that of a kind without a text form.
  out.SetError(TextError::kNoMemory);
  return false;
}

// The path is parsed as not yet encoded, so a '#' in a file name becomes part of the encoded text
// and not an anchor.
bool ParsedUrl::LinkOfFile(const StringSlice& path, StringSlice& link) {
  ParsedUrl url;
  return url.Parse(path, false) && url.GetFullText(link);
}

// Overwrites this object on the way, so it serves as working space for the conversion.
bool ParsedUrl::Normalize(const StringSlice& text, const ParsedUrl* base, StringSlice& out) {
  if (SetText(text, base) && GetFullText(out)) {
    return true;
  }
  out.Release();
  return false;
}

// Orders by kind, then host, then text, then number, and leaves anchors out. The host counts for
// internal pages only; other kinds go straight on to the text.
int ParsedUrl::Compare(const ParsedUrl& a, const ParsedUrl& b) {
  if (int order = CompareValues(OrderOfKind(a.m_kind), OrderOfKind(b.m_kind)); order != 0) {
    return order;
  }
  if (a.m_kind == UrlKind::kInternalPage) {
    if (int order = CompareValues(static_cast<int32_t>(a.m_host), static_cast<int32_t>(b.m_host)); order != 0) {
      return order;
    }
  }
  if (int order = a.m_text.CompareTo(b.m_text, false); order != 0) {
    return order;
  }
  return CompareValues(a.m_number, b.m_number);
}

// Returns an order, so 0 means equal. The anchor of a is compared with anchorText; the anchor
// stored in b is not looked at.
int ParsedUrl::Equals(const ParsedUrl& a, const ParsedUrl& b, const StringSlice& anchorText) {
  const int order = Compare(a, b);
  return order != 0 ? order : a.m_anchor.CompareTo(anchorText, false);
}

bool ParsedUrl::SetDatabaseName(const StringSlice& value) {
  StringSlice text;
  if (!text.AppendChars(u"?name=") || !text.Append(value)) {
    return false;
  }
  // Text and kind change together once the text is complete. The value goes in as given, without
  // encoding.
  m_text = std::move(text);
  m_kind = UrlKind::kDatabase;
  return true;
}

bool ParsedUrl::GetBookmarkCategory(BookmarkCategory& code) const {
  constexpr std::u16string_view kCategoryQuery = u"?cat=";
  if (m_host != UrlHost::kBookmarks || !StartsWith(m_text, kCategoryQuery)) {
    return false;
  }
  StringSlice value;
  value.AssignTail(m_text, static_cast<uint32_t>(kCategoryQuery.size()));
  // A category query with an unknown prefix still returns true, with kNone; on false the caller's
  // code is untouched.
  code = BookmarkCategory::kNone;
  for (const CategoryRow& row : kCategories) {
    if (StartsWith(value, row.prefix)) {
      code = row.code;
      break;
    }
  }
  return true;
}

// Appends to items without clearing them and returns whether it added any. For "?name=a&cat=b" the
// first pass has position 1, '=' at 5 and '&' at 7, so the value is 7 - 5 - 1 = 1 character, "a";
// the next pass starts at 8.
bool ParsedUrl::ParseQuery(std::vector<UrlQueryItem>& items) const {
  uint32_t mark = 0;
  if (!m_text.FindChar('?', mark, 0, StringSlice::kToEnd)) {
    return false;
  }
  const uint32_t end = FindAnchorMark(m_text, mark + 1);
  bool any = false;
  uint32_t position = mark + 1;
  for (;;) {
    uint32_t equals = 0;
    // An empty name or no further '=' ends the loop; items already added stay.
    if (!m_text.FindChar('=', equals, position, end) || equals == position) {
      break;
    }
    StringSlice name;
    name.AssignRange(m_text, position, equals - position);
    uint32_t ampersand = 0;
    const bool more = m_text.FindChar('&', ampersand, equals + 1, end);
    const uint32_t valueEnd = more ? ampersand : end;
    UrlQueryItem item;
    const ParameterRow* parameter = FindRow(kParameters, &ParameterRow::name, name.View());
    item.id = parameter != nullptr ? parameter->id : UrlParameter::kOther;
    item.value.AssignRange(m_text, equals + 1, valueEnd - equals - 1);
    items.push_back(std::move(item));
    any = true;
    if (!more) {
      break;
    }
    position = ampersand + 1;
  }
  return any;
}

bool ParsedUrl::SetAnchorNumber(uint32_t n) { return MakeDecimalAnchor(u"$", n, m_anchor); }

bool ParsedUrl::SetEntryOffsetAnchor(const StringSlice& url) {
  StringSlice target = url;
  // Only the copy loses its query; the caller's URL is left alone.
  StripUrlQuery(target);
  StringSlice anchor;
  if (!anchor.AppendChars(u"$eo=") || !anchor.Append(target)) {
    return false;
  }
  m_anchor = std::move(anchor);
  return true;
}

bool ParsedUrl::SetPosAnchor(uint32_t n) { return MakeDecimalAnchor(u"##-pos", n, m_anchor); }

uint32_t ParsedUrl::GetAnchorEnd(const StringSlice& text) { return FindAnchorMark(text, 0); }

bool ParsedUrl::GetAnchor(const StringSlice& text, StringSlice& anchor) {
  // Without a mark GetAnchorEnd is the text's length, so the tail is empty and the result false. A
  // found anchor includes its mark.
  anchor.AssignTail(text, GetAnchorEnd(text));
  return !anchor.IsEmpty();
}

bool ParsedUrl::GetHashPart(const StringSlice& text, StringSlice& part) {
  uint32_t hash = 0;
  if (!text.FindChar('#', hash, 0, StringSlice::kToEnd)) {
    part.Release();
    return false;
  }
  // The part keeps its '#', which IsDoubleHash needs to recognise "##".
  part.AssignTail(text, hash);
  return true;
}

bool ParsedUrl::HasHash(const StringSlice& text) { return text.FindCharOrEnd('#', 0, StringSlice::kToEnd) < text.Length(); }

bool ParsedUrl::HasDollar(const StringSlice& text) {
  return text.FindCharOrEnd('$', 0, StringSlice::kToEnd) < text.Length();
}

bool ParsedUrl::GetQuery(const StringSlice& text, StringSlice& query, bool keepMark) {
  uint32_t mark = 0;
  if (!text.FindChar('?', mark, 0, StringSlice::kToEnd)) {
    query.Release();
    return false;
  }
  // The tail runs to the end of the text, so an anchor still in it comes along.
  query.AssignTail(text, keepMark ? mark : mark + 1);
  return true;
}

bool ParsedUrl::IsDoubleHash(const StringSlice& text) {
  StringSlice part;
  return GetHashPart(text, part) && StartsWith(part, u"##");
}

// Reads the fields between dashes after "##". In "##-pos120" the first field, at 2, is empty; the
// next runs from 3 to 9 and yields 120. The wide return type keeps -1 apart from every 32-bit
// value.
int64_t ParsedUrl::GetPosParameter(const StringSlice& text) {
  constexpr std::u16string_view kPos = u"pos";
  if (!StartsWith(text, u"##")) {
    return -1;
  }
  uint32_t start = 2;
  while (start <= text.Length()) {
    const uint32_t end = text.FindCharOrEnd('-', start, StringSlice::kToEnd);
    StringSlice field;
    field.AssignRange(text, start, end - start);
    if (StartsWith(field, kPos)) {
      StringSlice digits;
      digits.AssignTail(field, static_cast<uint32_t>(kPos.size()));
      uint32_t value = 0;
      if (digits.ParseUnsigned(10, value)) {
        return value;
      }
    }
    start = end + 1;
  }
  return -1;
}

// The result tells only whether there is a '$'. For "a$12" after is "12" and number 12; when after
// does not parse as a decimal, number stays -1 and the result is still true.
bool ParseNumberAfterChar(const StringSlice& text, int64_t& number, StringSlice& after) {
  number = -1;
  uint32_t dollar = 0;
  if (!text.FindChar('$', dollar, 0, StringSlice::kToEnd)) {
    after.Release();
    return false;
  }
  after.AssignTail(text, dollar + 1);
  uint32_t value = 0;
  if (after.ParseUnsigned(10, value)) {
    number = value;
  }
  return true;
}

// Without a '?' the range covers the whole text, which then stays as it is.
void StripUrlQuery(StringSlice& text) { text.AssignRange(text, 0, text.FindCharOrEnd('?', 0, StringSlice::kToEnd)); }

}  // namespace nubrio
