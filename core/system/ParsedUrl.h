#pragma once

// ParsedUrl: the URL of a page the reader shows or of a document it opens.
// A plain URL (a file path, a relative link, another scheme) keeps its text
// percent-encoded; an internal "oeb:" URL keeps its host as an id and only
// its query as text. The anchor (from the first '$' or '#') is kept apart
// from the text and takes no part in comparisons. A value type: copies
// share their text buffers.

#include <cstdint>
#include <vector>

#include "core/text/StringSlice.h"

namespace nubrio {

class TextString;

enum class UrlKind : int32_t {
  kInternalPage = 0,  // "oeb:" and a host
  kPlain = 1,         // file path, relative link or another scheme
  kBookLink = 2,      // a link inside a given book
  kDocument = 3,      // a file opened by its extension
  kRedirect = 4,      // a book named by its title
  kDatabase = 5,      // a database named by its name
  kLiteral = 6,       // text that is its own canonical form
  kSpecialPage = 8,   // library, bookmarks, about
  kEmpty = 9,
};

enum class UrlHost : int32_t {
  kNone = 0,  // plain URLs, and the "redirect" and "database" hosts
  kLibrary = 1,
  kBookstore = 2,
  kBookmarks = 3,
  kAbout = 4,
  kCart = 5,
  kIconLibrary = 6,
  kWordList = 7,  // the word-list database
  kHistory = 8,   // the reading-history database
};

enum class UrlParameter : uint32_t {
  kOther = 0,
  kName = 1,
  kCategory = 2,
  kTitle = 3,
  kAction = 4,
  kSubpath = 5,
  kParam = 6,
};

enum class BookmarkCategory : uint32_t {
  kNone = 0,
  kAll = 1,
  kBookmarks = 7,
  kAudiomarks = 8,
  kAnnotations = 9,
  kHighlights = 10,
};

struct UrlQueryItem {
  UrlParameter id = UrlParameter::kOther;
  StringSlice value;
};

class ParsedUrl {
 public:
  ParsedUrl() = default;

  // The empty URL: kind 9, everything else empty or 0.
  void Clear();
  // Everything but the anchor.
  void Assign(const ParsedUrl& other);

  // Sets text, kind and host from a text cut before its anchor; the anchor
  // stays as it was. raw keeps a plain URL's text as given; otherwise the
  // text is a plain path, percent-encoded whole (its '#' and '$' are parts
  // of names). False for "http:" texts and unknown "oeb:" hosts.
  [[nodiscard]] bool Parse(const StringSlice& text, bool raw);
  [[nodiscard]] bool ParseTextString(const TextString& text);
  // Parses raw, then kind 2 with the book number.
  [[nodiscard]] bool SetBookLink(const StringSlice& text, uint32_t number);
  // Without a base: the anchor from the text, the rest parsed raw. With a
  // base: resolved against it.
  [[nodiscard]] bool SetText(const StringSlice& text, const ParsedUrl* base);
  [[nodiscard]] bool Resolve(const StringSlice& text, const ParsedUrl& base);

  // The canonical text; without the query it is also percent-decoded.
  [[nodiscard]] bool BuildText(StringSlice& out, bool withQuery) const;
  // The canonical text with the query, then the anchor.
  [[nodiscard]] bool GetFullText(StringSlice& out) const;
  // The file path or URL text; on failure out records error 3.
  [[nodiscard]] bool Format(TextString& out) const;
  // A file path as the file system names it, as the link text that opens
  // that file: '#', '$', '?' and '%' in its names are escaped, so that none
  // of them starts an anchor, a query or an escape.
  [[nodiscard]] static bool LinkOfFile(const StringSlice& path, StringSlice& link);
  // SetText, then GetFullText; on failure out is emptied.
  [[nodiscard]] bool Normalize(const StringSlice& text, const ParsedUrl* base, StringSlice& out);

  // Kind (3 counting as 1), then the host of internal pages, then the text,
  // then the book number; anchors take no part. -1, 0 or 1.
  [[nodiscard]] static int Compare(const ParsedUrl& a, const ParsedUrl& b);
  // Compare, and when that is 0, a's anchor against anchorText.
  [[nodiscard]] static int Equals(const ParsedUrl& a, const ParsedUrl& b, const StringSlice& anchorText);

  // Text "?name=" + value, kind 5.
  [[nodiscard]] bool SetDatabaseName(const StringSlice& value);
  // True for the bookmarks host with a query beginning "?cat=".
  [[nodiscard]] bool GetBookmarkCategory(BookmarkCategory& code) const;
  // One item per name=value pair of the query; true when any was found.
  [[nodiscard]] bool ParseQuery(std::vector<UrlQueryItem>& items) const;

  // Anchor setters: "$" + n, "$eo=" + url cut at its '?', "##-pos" + n.
  [[nodiscard]] bool SetAnchorNumber(uint32_t n);
  [[nodiscard]] bool SetEntryOffsetAnchor(const StringSlice& url);
  [[nodiscard]] bool SetPosAnchor(uint32_t n);

  [[nodiscard]] const StringSlice& GetText() const { return m_text; }
  void SetTextSlice(const StringSlice& text) { m_text = text; }
  [[nodiscard]] uint32_t GetNumber() const { return m_number; }
  [[nodiscard]] UrlKind GetKind() const { return m_kind; }
  void SetKind(UrlKind kind) { m_kind = kind; }
  [[nodiscard]] UrlHost GetHost() const { return m_host; }
  void SetHost(UrlHost host) { m_host = host; }
  [[nodiscard]] uint32_t GetExtra() const { return m_extra; }
  void SetExtra(uint32_t extra) { m_extra = extra; }
  [[nodiscard]] const StringSlice& GetAnchor() const { return m_anchor; }
  void SetAnchor(const StringSlice& anchor) { m_anchor = anchor; }

  // Kinds 1, 2 and 3.
  [[nodiscard]] bool IsDocumentKind() const { return IsDocumentKind(m_kind); }
  [[nodiscard]] static bool IsDocumentKind(UrlKind kind) {
    return kind == UrlKind::kPlain || kind == UrlKind::kBookLink || kind == UrlKind::kDocument;
  }
  // Kinds 0 and 2.
  [[nodiscard]] bool IsPageOrBookKind() const {
    return m_kind == UrlKind::kInternalPage || m_kind == UrlKind::kBookLink;
  }
  [[nodiscard]] bool IsSpecialPage() const { return m_kind == UrlKind::kSpecialPage; }

  // Helpers over a URL or anchor text.
  // The index of the first '$' or '#', or the length.
  [[nodiscard]] static uint32_t GetAnchorEnd(const StringSlice& text);
  // The text from there; true when not empty.
  static bool GetAnchor(const StringSlice& text, StringSlice& anchor);
  // The text from the first '#'; true when there is one.
  static bool GetHashPart(const StringSlice& text, StringSlice& part);
  [[nodiscard]] static bool HasHash(const StringSlice& text);
  [[nodiscard]] static bool HasDollar(const StringSlice& text);
  // The text from the first '?' (with it when keepMark); false without one.
  static bool GetQuery(const StringSlice& text, StringSlice& query, bool keepMark);
  // True when the text at the first '#' reads "##".
  [[nodiscard]] static bool IsDoubleHash(const StringSlice& text);
  // For a text beginning "##": the number of its first '-'-separated field
  // "pos" + decimal digits; -1 otherwise.
  [[nodiscard]] static int64_t GetPosParameter(const StringSlice& text);

 private:
  [[nodiscard]] bool ParseInternal(const StringSlice& text, uint32_t anchorEnd);
  [[nodiscard]] bool JoinRelative(const ParsedUrl& link);

  StringSlice m_text;
  uint32_t m_number = 0;
  UrlKind m_kind = UrlKind::kEmpty;
  UrlHost m_host = UrlHost::kNone;
  uint32_t m_extra = 0;
  StringSlice m_anchor;
};

// Finds the first '$': true when there is one, with the text after it and
// its decimal value (-1 when that text is not a number). Without '$' the
// number is -1 and the text empty.
bool ParseNumberAfterChar(const StringSlice& text, int64_t& number, StringSlice& after);
// Cuts the text at its first '?'.
void StripUrlQuery(StringSlice& text);

}  // namespace nubrio
