#pragma once

// Where a piece of text or a picture leads: a URL, a file position in the
// document, a script, or one of the keyed targets of the internal pages.
// Shared by the style records and the flows that hold them.

#include <cstdint>
#include <vector>

#include "core/containers/RefCounted.h"
#include "core/text/StringSlice.h"

namespace nubrio {

struct EntryInfo;
class TagSource;

enum class LinkKind : std::uint32_t {
  kNone = 0,          // only an anchor name or a title
  kUrl = 1,           // HREF
  kBookPosition = 2,  // a position in a book: the book's URL and the position
  kFilePosition = 3,  // FILEPOS, or an entry's text position
  kScript = 4,        // ONCLICK
  kPair = 5,
  kPairWithNumber = 6,
  kPairWithText = 7,
  kEntryList = 9,
  kKey = 10,
  kEntryListAlt = 11,
};

// One sub-entry of an entry-list target (kinds 9 and 11): the look-ups
// read `index`, the entry's ordinal in the dictionary's default table; the
// other words travel with it unread.
struct LinkEntryItem {
  std::uint32_t id = 0;
  std::uint32_t index = 0;
  std::uint32_t number = 0;
  std::uint32_t flags = 0;
};

class LinkTarget : public RefCounted {
 public:
  LinkTarget() = default;
  LinkTarget(LinkKind kind, const StringSlice& text, std::uint32_t number);

  // A new target with every field of this one; null when memory runs out.
  [[nodiscard]] LinkTarget* Copy() const;
  // The two parts of a key target's text around its first back-quote.
  [[nodiscard]] bool GetKeyParts(StringSlice& first, StringSlice& second) const;

  LinkKind kind = LinkKind::kNone;
  StringSlice text;            // URL, script or key
  std::uint32_t number = 0;    // file position or index
  std::uint16_t values[2] = {0, 0};
  StringSlice secondText;      // the TITLE of the tag
  StringSlice thirdText;       // a dictionary link's second text
  StringSlice anchorName;      // the NAME of the tag
  StringSlice targetName;      // the TARGET of the tag: the frame or window it opens in
  // The sub-entries of kinds 9 and 11; `number` says how many of them
  // count.
  std::vector<LinkEntryItem> items;
  // The target of a picture shown smaller than it is: its URL, which
  // shows the whole picture on a page of its own.
  bool fullPicture = false;
};

// The target of an A tag's attributes: NAME becomes the anchor name and
// TARGET the target name; a FILEPOS that names a real position gives a
// file position; otherwise HREF
// gives a URL, unless FILEPOS was there but unresolved (all "X"); ONCLICK
// gives a script in place of either. Null when the tag has none of them.
[[nodiscard]] LinkTarget* MakeLinkTarget(TagSource& tag);

// The target of a document entry: its text position, else the URL or (for
// position -2) the script in its third text. Null when memory runs out.
[[nodiscard]] LinkTarget* MakeLinkTargetFromEntry(const EntryInfo& entry);

}  // namespace nubrio
