// TextString: file paths and URL parts. Both '/' and '\' separate path
// components; the system writes '\'.

#include <algorithm>

#include "core/encoding/CharacterTables.h"
#include "core/files/FilePaths.h"
#include "core/stream/CrcTable.h"
#include "core/text/TextString.h"
#include "platform/text/Cp1252.h"

namespace nubrio {

namespace {

constexpr uint32_t kBackslash = '\\';

// The searches through FindLastOf accept both separators, but RemoveTrailingBackslash,
// SelectFirstSegment and SelectRoot look for '\' alone. NormalizePath turns each '/' it keeps into
// '\'.
bool IsSeparator(uint32_t c) { return c == '/' || c == kBackslash; }

// A read-only copy of the whole text, whatever its view, with a status of
// its own: an error the original carries is no failure of the work done on
// the copy.
TextString WholeOf(const TextString& text) {
  TextString whole;
  whole.CopyRaw(text);
  whole.ClearStatus();
  whole.SelectAll();
  return whole;
}

// A character of the Latin space, written as the character it stands for.
uint32_t LatinToUnicode(uint32_t latin, WidthClass width) {
  // Single-byte text keeps the value as its own byte. Wider text needs the Unicode value, so 0x80
  // becomes U+20AC.
  return width == WidthClass::kSingleByte || latin > 0xFF ? latin
                                                          : platform::Cp1252ToUnicode(static_cast<uint8_t>(latin));
}

bool IsSafeNameChar(uint32_t c) {
  if (c == '_' || c == '.' || c == '-') {
    return true;
  }
  // The table decides what a letter is, so it need not be ASCII; MakeSafeFileName then writes its
  // base letter.
  CharSubclass subclass = GetCharSubclass(c);
  return subclass == CharSubclass::kUppercaseLetter || subclass == CharSubclass::kLowercaseLetter ||
         subclass == CharSubclass::kDecimalDigit;
}

}  // namespace

// Scans forwards and keeps the latest match, since characters of varying size can only be told
// apart from the front. In "a/b/c.txt" the last separator is at offset 3: the view becomes "a/b",
// or "a/b/" with skipSeparator, and selectAfter then moves it to what follows. Without a match the
// old view end stays and selectAfter starts from it, which is why the callers here reset the view
// first.
bool TextString::FindLastOf(uint32_t c1, uint32_t c2, bool selectAfter, bool skipSeparator, int64_t maxChars) {
  // A negative count means no limit: the length in bytes is at least the number of characters.
  uint64_t limit = maxChars < 0 ? m_length : static_cast<uint64_t>(maxChars);
  uint32_t offset = ReadStart();
  bool found = false;
  uint32_t cursorAt = 0;
  uint32_t c = 0;
  for (uint64_t i = 0; i < limit; ++i) {
    uint32_t at = offset;
    if (!ReadCharBefore(offset, m_length, c)) {
      break;
    }
    if (c == c1 || c == c2) {
      found = true;
      cursorAt = skipSeparator ? offset : at;
    }
  }
  if (found) {
    m_viewStart = 0;
    m_viewEnd = cursorAt;
  }
  if (selectAfter) {
    m_viewStart = std::min(m_viewEnd, m_length);
    m_viewEnd = m_length;
  }
  ClearCondition();
  return found;
}

void TextString::SelectFileName(bool alreadyName, bool withExtension) {
  ResetView();
  if (alreadyName) {
    SelectAll();
  } else {
    FindLastOf('/', kBackslash, true, true, -1);
  }
  if (withExtension) {
    return;
  }
  uint32_t offset = m_viewStart;
  uint32_t c = 0;
  // The name ends at its first dot, whereas SelectExtension looks for the last: "archive.tar.gz"
  // gives "archive" here and "gz" there.
  for (uint32_t at = offset; ReadCharBefore(offset, m_viewEnd, c); at = offset) {
    if (c == '.') {
      m_viewEnd = at;
      return;
    }
  }
}

// For "C:\a\b.txt" the view is "C:\a\" with the separator and "C:\a" without it.
void TextString::SelectFolder(bool includeSeparator) {
  ResetView();
  FindLastOf('/', kBackslash, false, includeSeparator, -1);
}

void TextString::SelectExtension(bool withDot) {
  // Searching only the file name keeps a dot in a folder name, as in "v1.2\readme", from being
  // taken for the start of an extension.
  SelectFileName(false, true);
  uint32_t offset = m_viewStart;
  // Offset 0 is a valid place for a dot, as in ".ini", so "none found" needs a value of its own.
  uint32_t dot = kBeforeStart;
  uint32_t afterDot = 0;
  uint32_t c = 0;
  for (uint32_t at = offset; ReadCharBefore(offset, m_viewEnd, c); at = offset) {
    if (c == '.') {
      dot = at;
      afterDot = offset;
    }
  }
  if (dot == kBeforeStart) {
    m_viewStart = m_viewEnd = m_length;
  } else {
    m_viewStart = withDot ? dot : afterDot;
  }
}

// Walks from the start rather than testing the last byte, because in some double-byte code pages
// the second byte of a character can have the value of '\'. At most one backslash is removed.
void TextString::RemoveTrailingBackslash() {
  uint32_t offset = 0;
  uint32_t lastStart = 0;
  uint32_t last = 0;
  uint32_t c = 0;
  for (uint32_t at = 0; ReadCharBefore(offset, m_length, c); at = offset) {
    lastStart = at;
    last = c;
  }
  if (m_length > 0 && last == kBackslash) {
    m_length = lastStart;
  }
  SelectAll();
}

// The view includes a leading backslash and the one that ends the segment: "C:\a\b" gives "C:\"
// and "\a\b" gives "\a\".
void TextString::SelectFirstSegment() {
  uint32_t offset = 0;
  uint32_t c = 0;
  uint32_t afterLead = 0;
  if (ReadCharBefore(afterLead, m_length, c) && c == kBackslash) {
    offset = afterLead;
  }
  while (ReadCharBefore(offset, m_length, c) && c != kBackslash) {
  }
  m_viewStart = 0;
  m_viewEnd = std::min(offset, m_length);
  m_cursor = kBeforeStart;
  m_charLength = 1;
}

void TextString::SelectRoot() {
  // Character ends, up to what the forms below look at.
  uint32_t ends[3] = {};
  uint32_t chars[3] = {};
  uint32_t count = 0;
  uint32_t offset = 0;
  while (count < 3 && ReadCharBefore(offset, m_length, chars[count])) {
    ends[count++] = offset;
  }
  // The view stays empty for a path with neither form of root, such as "dir\x" or "C:dir".
  m_viewStart = 0;
  m_viewEnd = 0;
  if (count >= 2 && chars[0] == kBackslash && chars[1] == kBackslash) {
    // "\\server\share": up to the fourth backslash, or all of it.
    uint32_t backslashes = 0;
    uint32_t c = 0;
    offset = 0;
    for (uint32_t at = 0; ReadCharBefore(offset, m_length, c); at = offset) {
      // The first two backslashes open the path, the third ends the server and the fourth ends the
      // share, so "\\server\share\dir" gives "\\server\share" without a closing backslash.
      if (c == kBackslash && ++backslashes == 4) {
        m_viewEnd = at;
        return;
      }
    }
    m_viewEnd = m_length;
  } else if (count >= 2 && chars[1] == ':') {
    // A drive root includes its backslash, so "C:\dir" gives "C:\"; a bare "C:" is accepted only
    // when it is the whole text.
    if (count == 3 && chars[2] == kBackslash) {
      m_viewEnd = ends[2];
    } else if (count == 2) {
      m_viewEnd = ends[1];
    }
  }
}

// Builds the new path in a separate text, so the source bytes stay readable until the end.
// "a/./b//../c" becomes "a\c".
void TextString::NormalizePath() {
  TextString result;
  result.SetWidthAndCodePage(m_width, m_codePage);
  // Each segment with the separator that ends it, '/' written as '\'.
  auto appendSegment = [&result](uint32_t first, uint32_t last, bool withSeparator, const uint8_t* bytes) {
    result.AppendRaw(bytes + first, last - first);
    if (withSeparator) {
      result.AppendChar(kBackslash);
    }
  };
  uint32_t offset = 0;
  uint32_t c = 0;
  uint32_t afterLead = 0;
  if (ReadCharBefore(afterLead, m_length, c) && IsSeparator(c)) {
    offset = afterLead;
    result.AppendChar(kBackslash);
  }
  bool firstSegment = true;
  while (offset < m_length) {
    uint32_t segmentStart = offset;
    uint32_t segmentEnd = offset;
    bool separated = false;
    for (uint32_t at = offset; ReadCharBefore(offset, m_length, c); at = offset) {
      segmentEnd = offset;
      if (IsSeparator(c)) {
        segmentEnd = at;
        separated = true;
        break;
      }
    }
    // Without this exit, a read that makes no progress would repeat the outer loop forever.
    if (offset == segmentStart) {
      break;  // nothing readable is left
    }
    TextString segment;
    // The segment borrows its bytes from m_buffer, which therefore must not change inside this
    // loop.
    segment.BorrowBytes(m_buffer + segmentStart, segmentEnd - segmentStart, m_codePage);
    segment.SetWidthAndCodePage(m_width, m_codePage);
    segment.SelectAll();
    // The first segment is kept even when empty. In "\\server" the first backslash is the lead and
    // the second ends an empty segment, so dropping that segment would lose the double backslash.
    if (firstSegment) {
      appendSegment(segmentStart, segmentEnd, separated, m_buffer);
      firstSegment = false;
    } else if (segment.IsEmpty() || segment.EqualsWide(u".")) {
      continue;
    } else if (segment.EqualsWide(u"..")) {
      // The result ends in a separator here, which must go before the last folder can be cut off:
      // "a\b\" becomes "a\b" and then "a\".
      result.RemoveTrailingBackslash();
      result.SelectFolder(true);
      result.TruncateToView();
    } else {
      appendSegment(segmentStart, segmentEnd, separated, m_buffer);
    }
  }
  if (!result.IsOk()) {
    // On failure only the error is taken over; the path keeps its old text.
    SetError(result.GetError());
    return;
  }
  TakeBufferOf(result);
  m_cursor = kBeforeStart;
  m_charLength = 1;
  SelectAll();
}

// Each leading ".." of relative removes one component here before the two are joined: "C:\a\b" and
// "..\c" give "C:\a\c". The return value is 0 in every case; ResolveRelative reads the outcome
// from the status instead.
int TextString::AppendPath(const TextString& relative, bool dropLastComponent) {
  if (dropLastComponent) {
    SelectFolder(false);
  } else {
    RemoveTrailingBackslash();
  }
  CompactToView();
  TextString rest(relative);
  rest.SelectAll();
  while (rest.StartsWithWide(u"..")) {
    // Skips three characters, the two dots and the separator after them.
    rest.SelectChars(3, UINT32_MAX);
    rest.CompactToView();
    SelectFolder(false);
    CompactToView();
  }
  // An empty front gets no separator, which would turn a relative path into a rooted one.
  if (!IsEmpty()) {
    AppendChar(kBackslash);
  }
  rest.SelectAll();
  AppendConverted(rest);
  SelectAll();
  return 0;
}

int TextString::ResolveRelative(const TextString& base, bool dropLastComponent) {
  TextString whole = WholeOf(*this);
  if (IsAbsolutePath(whole) || whole.StartsWithWide(u"http:")) {
    return 0;
  }
  TextString combined;
  combined.AssignRaw(base.GetData(), base.GetByteLength(), base.GetWidthClass(), base.GetCodePage());
  // An empty text takes over the base as it stands, neither shortened nor normalized.
  if (!IsEmpty()) {
    static_cast<void>(combined.AppendPath(whole, dropLastComponent));
    combined.NormalizePath();
  }
  const bool failed = !combined.IsOk();
  MoveFrom(combined);
  return failed ? 1 : 0;
}

// Drops the part shared with the base folder and writes one "..\" for each folder left in it. From
// "C:\a\b\", the path "C:\a\c\d.txt" shares "C:\a\" and becomes "..\c\d.txt". A path that is not
// absolute returns 1.
int TextString::MakeRelative(const TextString& base, bool baseIsFile, bool caseSensitive) {
  TextString path = WholeOf(*this);
  if (!IsAbsolutePath(path)) {
    return 1;
  }
  TextString folder = WholeOf(base);
  // Either way the folder ends in a backslash, because the backslashes left after the common part
  // are counted as levels to climb.
  if (baseIsFile) {
    folder.SelectFolder(true);
    folder.CompactToView();
  } else {
    folder.RemoveTrailingBackslash();
    folder.AppendChar(kBackslash);
  }
  // The common leading characters, and the last separator among them.
  uint32_t inFolder = 0;
  uint32_t inPath = 0;
  uint32_t afterCommonSeparator = 0;
  for (;;) {
    uint32_t nextFolder = inFolder;
    uint32_t nextPath = inPath;
    uint32_t a = 0;
    uint32_t b = 0;
    if (!folder.ReadCharBefore(nextFolder, folder.m_length, a) || !path.ReadCharBefore(nextPath, path.m_length, b)) {
      break;
    }
    if (FoldAsciiCase(a, caseSensitive) != FoldAsciiCase(b, caseSensitive)) {
      break;
    }
    // Both offsets advance only on a match, so they stop before the first difference.
    inFolder = nextFolder;
    inPath = nextPath;
    if (IsSeparator(b)) {
      // A match may end inside a name: "C:\ab" and "C:\ac" share "C:\a", but the relative part has
      // to start after the backslash at offset 2.
      afterCommonSeparator = inPath;
    }
  }
  path.SelectFirstSegment();
  if (inPath < path.GetViewEnd()) {
    return 0;  // no common root: the path stays absolute
  }
  TextString relative;
  relative.SetWidthAndCodePage(m_width, m_codePage);
  uint32_t c = 0;
  while (folder.ReadCharBefore(inFolder, folder.m_length, c)) {
    if (c == kBackslash) {
      relative.AppendChar('.');
      relative.AppendChar('.');
      relative.AppendChar(kBackslash);
    }
  }
  // The path compared above is a raw copy of this text, so its offsets are valid in m_buffer.
  relative.AppendRaw(m_buffer + afterCommonSeparator, m_length - afterCommonSeparator);
  if (!relative.IsOk() || !folder.IsOk()) {
    SetError(relative.IsOk() ? folder.GetError() : relative.GetError());
    return 1;
  }
  MoveFrom(relative);
  SelectAll();
  return 0;
}

void TextString::ReplaceExtensionInPlace(const TextString& extension) {
  // The view leaves out the dot, so overwriting it keeps the dot: "a.txt" with "xml" becomes
  // "a.xml".
  SelectExtension(false);
  TextString replacement(extension);
  replacement.MatchEncoding(*this);
  replacement.SelectAll();
  OverwriteView(replacement);
  SelectAll();
}

bool TextString::CutAtFirst(uint32_t wanted) {
  uint32_t offset = 0;
  uint32_t c = 0;
  for (uint32_t at = 0; ReadCharBefore(offset, m_length, c); at = offset) {
    if (c == wanted) {
      m_length = at;
      // The end is clamped first because the start is then clamped against the new end.
      m_viewEnd = std::min(m_viewEnd, m_length);
      m_viewStart = std::min(m_viewStart, m_viewEnd);
      return true;
    }
  }
  return false;
}

bool TextString::RemoveFragment() { return CutAtFirst('#'); }

bool TextString::RemoveQuery() { return CutAtFirst('?'); }

bool TextString::GetFragment(TextString& out) const {
  uint32_t offset = 0;
  uint32_t c = 0;
  while (ReadCharBefore(offset, m_length, c) && c != '?') {
    if (c == '#') {
      // The offset is already past the '#', so "p.htm#top" gives "top", and a '#' at the very end
      // gives an empty text and still returns true.
      out.AssignRaw(m_buffer + offset, m_length - offset, m_width, m_codePage);
      return true;
    }
  }
  out.Clear();
  return false;
}

// Builds the name from the current view and returns whether it differs from it.
bool TextString::MakeSafeFileName(TextString& out, bool keepSpaces) const {
  out.Clear();
  out.SetCodePage(m_codePage);
  bool changed = false;
  uint32_t offset = m_viewStart;
  uint32_t c = 0;
  while (ReadCharBefore(offset, m_viewEnd, c)) {
    if (c == ' ') {
      // Leading spaces are dropped whatever keepSpaces says; later ones stay or become '_'.
      if (out.IsEmpty() || !keepSpaces) {
        changed = true;
      }
      if (!out.IsEmpty()) {
        out.AppendChar(keepSpaces ? ' ' : '_');
      }
    } else if (IsSafeNameChar(c)) {
      uint32_t base = GetBaseLetter(c);
      changed = changed || base != c;
      out.AppendChar(base == c ? c : LatinToUnicode(base, m_width));
    } else {
      changed = true;
    }
  }
  // A changed name gets a checksum of the original, so that names reduced to the same letters are
  // very likely to stay distinct: "a b" becomes "a_b_" and eight digits, while "a_b" stays as it
  // is. The sum is taken over the UTF-16 form, so it does not depend on the code page the name
  // came in.
  if (changed) {
    TextString wide(*this);
    static_cast<void>(wide.ConvertToUtf16());
    uint32_t crc = CrcTable::Update(0, wide.GetViewBytes());
    if (!out.IsEmpty()) {
      out.AppendChar('_');
    }
    // Writes the highest four bits first, which always gives eight digits, leading zeros included.
    for (int shift = 28; shift >= 0; shift -= 4) {
      uint32_t digit = (crc >> shift) & 0xF;
      out.AppendChar(digit < 10 ? '0' + digit : 'A' + digit - 10);
    }
  }
  out.SelectAll();
  return changed;
}

}  // namespace nubrio
