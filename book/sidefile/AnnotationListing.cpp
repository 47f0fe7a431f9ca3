/*
 * Writes bookmarks as text lines, one group after the other. The walk takes ids from the file and
 * prints a line for an id only once its fields have been read.
 */
#include "book/sidefile/AnnotationListing.h"

#include <ostream>
#include <string>

#include "book/sidefile/AnnotationFile.h"
#include "platform/backend/Utf8.h"

namespace nubrio {

namespace {

// Works on the UTF-8 bytes, where CR and LF are never part of a longer character, so a bookmark
// stays on one line.
std::string Escaped(const std::u16string& text) {
  std::string out;
  for (char c : platform::Utf16ToUtf8(text)) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

void ListGroup(AnnotationFile& file, std::uint32_t group, std::ostream& out) {
  BookmarkKey key;
  // The first search fills key, and FindNextBookmark goes on from it.
  std::uint32_t id = group == 1 ? file.FindBookmark(0, 0xFFFFFFFF, key) : file.FindFirstInSecondGroup(key);
  for (; id != AnnotationFile::kNotFound; id = file.FindNextBookmark(key)) {
    BookmarkFields fields;
    if (file.GetBookmarkFields(id, fields) != StoreStatus::kDone) {
      // A bookmark with unreadable fields is left out, and the walk still moves on.
      continue;
    }
    std::u16string text;
    const bool hasText = file.GetBookmarkDataAt28(id, text) == StoreStatus::kDone;
    out << group << ' ' << fields.start << ' ' << fields.end << ' ' << fields.position << ' '
        << fields.secondPosition << ' ' << fields.kind << ' ' << file.GetBookmarkFlags(id) << ' '
        << (hasText ? Escaped(text) : "-") << '\n';
  }
}

}  // namespace

void ListAnnotations(AnnotationFile& file, std::ostream& out) {
  ListGroup(file, 1, out);
  ListGroup(file, 2, out);
}

}  // namespace nubrio
