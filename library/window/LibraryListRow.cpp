/*
 * Derives what the library list shows for a book from its type code, times and other stored
 * fields. The free functions sort a type code into category, file type, kind string and icon. The
 * row caches only the icon, so UpdateIcon must run again after a change that affects it.
 * GetColumnText makes the texts, and Compare uses them for title and author but the raw numbers
 * for the other keys.
 */
#include "library/window/LibraryListRow.h"

#include "core/time/TimeValue.h"
#include "library/LibraryItem.h"
#include "library/LibraryText.h"
#include "library/RelativeDate.h"

namespace nubrio {

namespace {

constexpr std::uint32_t kFirstNewsType = 256;
constexpr std::uint32_t kFirstDocType = 512;
constexpr std::uint32_t kEndOfTypes = 768;
constexpr std::uint32_t kAudioType = 4;
constexpr double kMillisecondsPerSecond = 1000.0;

std::uint32_t NowSeconds() {
  // A time outside the 32-bit range gives 0, since converting such a double to an unsigned integer
  // is undefined.
  const double now = TimeValue::Now().Value() / kMillisecondsPerSecond;
  return now > 0 && now < 4294967295.0 ? static_cast<std::uint32_t>(now) : 0;
}

bool IsNews(std::uint32_t typeCode) { return typeCode >= kFirstNewsType && typeCode < kFirstDocType; }

// Compares rather than subtracts, because an unsigned difference wraps: 3000000000 less 0 would
// turn negative as an int.
int Order(std::uint32_t a, std::uint32_t b) { return a < b ? -1 : a > b ? 1 : 0; }

}  // namespace

std::uint32_t CategoryBitOf(std::uint32_t typeCode) {
  // The audio code 4 also lies in the book range of 1 to 255, so it has to be tested first.
  if (typeCode == kAudioType) {
    return kAudioCategory;
  }
  if (typeCode >= 1 && typeCode < kFirstNewsType) {
    return kBooksCategory;
  }
  if (IsNews(typeCode)) {
    return kNewsCategory;
  }
  // Text and HTML files count as documents beside the Palm range.
  if ((typeCode >= kFirstDocType && typeCode < kEndOfTypes) || typeCode == kTextItemType ||
      typeCode == kHtmlItemType) {
    return kDocumentsCategory;
  }
  return 0;
}

std::uint32_t FileTypeBitOf(std::uint32_t typeCode) {
  switch (typeCode) {
    case kHtmlItemType:
      return kHtmlFileType;
    case kTextItemType:
      return kTextFileType;
    case kPalmDocType:
      return kPalmDocFileType;
    default: return kOtherFileTypes;
  }
}

std::uint32_t FileKindStringOf(std::uint32_t typeCode) {
  switch (FileTypeBitOf(typeCode)) {
    case kHtmlFileType:
      return 5164;
    case kTextFileType:
      return 5167;
    case kPalmDocFileType:
      return 5166;
    default: return 5165;
  }
}

LibraryIconKind IconKindOf(const LibraryItem& item) {
  // Later steps override earlier ones. An ordinary news item starts as kNewsRead, becomes
  // kNewsUnread while lastReadTime is 0, and ends as kNotOpened if Opened() is false. HTML, text
  // and Palm documents have no unread form and keep their icon up to that last test.
  LibraryIconKind kind = IsNews(item.typeCode) ? LibraryIconKind::kNewsRead : LibraryIconKind::kBookRead;
  switch (item.typeCode) {
    case kHtmlItemType: kind = LibraryIconKind::kHtml; break;
    case kTextItemType: kind = LibraryIconKind::kText; break;
    case kPalmDocType: kind = LibraryIconKind::kPalmDoc; break;
    default: break;
  }
  if (item.lastReadTime == 0 && kind == LibraryIconKind::kBookRead) {
    kind = LibraryIconKind::kBookUnread;
  } else if (item.lastReadTime == 0 && kind == LibraryIconKind::kNewsRead) {
    kind = LibraryIconKind::kNewsUnread;
  }
  if (!item.Opened()) {
    kind = LibraryIconKind::kNotOpened;
  }
  return kind;
}

void LibraryListRow::GetColumnText(TextString& out, int kind) const {
  const LibraryItem& item = *m_item;
  switch (static_cast<LibrarySortKey>(kind)) {
    case LibrarySortKey::kName: out = ToTextString(item.title); return;
    case LibrarySortKey::kSize: out.FormatByteSize(item.fileSize); return;
    case LibrarySortKey::kAuthor: out = ToTextString(item.author); return;
    case LibrarySortKey::kPurchaseDate:
      out = TextString();
      // A creation time of zero leaves the column empty; other values go from seconds to the
      // milliseconds TimeValue takes.
      if (item.creationTime != 0) {
        (void)TimeValue(item.creationTime * kMillisecondsPerSecond).Format(out, false, true, false, TimeStyle::Locale);
      }
      return;
    case LibrarySortKey::kLastRead:
      out = ToTextString(item.lastReadTime != 0 ? RelativeDateText(item.lastReadTime, NowSeconds()) : u"");
      return;
    default:
      out = ToTextString(kind == kFileNameColumn ? FileNameOf(item.path) : std::u16string_view());
      return;
  }
}

int LibraryListRow::Compare(const ListRow& other, int kind, bool ascending) const {
  const LibraryItem& a = *m_item;
  // The cast is unchecked, so the other row must be a LibraryListRow too.
  const LibraryItem& b = static_cast<const LibraryListRow&>(other).Item();
  int order = 0;
  switch (static_cast<LibrarySortKey>(kind)) {
    case LibrarySortKey::kName:
    case LibrarySortKey::kAuthor: {
      TextString first;
      TextString second;
      GetColumnText(first, kind);
      other.GetColumnText(second, kind);
      order = first.Compare(second, false, false);
      // Only the sign is kept, so text keys give -1, 0 or 1 like the numeric ones.
      order = order < 0 ? -1 : order > 0 ? 1 : 0;
      break;
    }
    case LibrarySortKey::kSize: order = Order(a.fileSize, b.fileSize); break;
    case LibrarySortKey::kPurchaseDate: order = Order(a.creationTime, b.creationTime); break;
    case LibrarySortKey::kLastRead: order = Order(a.lastReadTime, b.lastReadTime); break;
    case LibrarySortKey::kRating: order = Order(a.rating, b.rating); break;
    default: break;
  }
  return ascending ? order : -order;
}

}  // namespace nubrio
