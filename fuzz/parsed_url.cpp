// Parses and resolves URL texts as pages and links hand them over: the
// first line is the base URL, the second a link resolved against it (each
// byte one character). Checks that a canonical text parses back to itself,
// that a plain path formats back to itself, and that every helper stays
// inside the text.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/system/ParsedUrl.h"
#include "core/text/TextString.h"
#include "fuzz/FuzzCheck.h"

namespace {

using nubrio::fuzz::Check;

nubrio::StringSlice Latin1(const uint8_t* data, size_t size) {
  return nubrio::StringSlice::FromLatin1(std::span<const uint8_t>(data, size));
}

// Whatever a URL is, its canonical text reads back as the same URL.
void CheckCanonical(const nubrio::ParsedUrl& url) {
  nubrio::StringSlice full;
  if (!url.GetFullText(full)) {
    return;
  }
  nubrio::ParsedUrl again;
  nubrio::StringSlice twice;
  Check(again.Normalize(full, nullptr, twice));
  Check(twice.View() == full.View());
}

void Exercise(const nubrio::ParsedUrl& url) {
  CheckCanonical(url);
  nubrio::TextString path;
  // An empty URL has no text to format; either way the call must end safely.
  (void)url.Format(path);
  std::vector<nubrio::UrlQueryItem> items;
  static_cast<void>(url.ParseQuery(items));
  for (const nubrio::UrlQueryItem& item : items) {
    Check(item.value.Length() <= url.GetText().Length());
  }
  nubrio::BookmarkCategory category = nubrio::BookmarkCategory::kNone;
  static_cast<void>(url.GetBookmarkCategory(category));
  int64_t number = 0;
  nubrio::StringSlice after;
  nubrio::ParseNumberAfterChar(url.GetAnchor(), number, after);
  Check(number >= -1 && after.Length() <= url.GetAnchor().Length());
  Check(nubrio::ParsedUrl::GetPosParameter(url.GetAnchor()) >= -1);
}

// A path parsed before it is encoded formats back to itself, whatever
// characters its names hold.
void CheckPlainPath(const nubrio::StringSlice& text) {
  nubrio::ParsedUrl url;
  if (text.View().starts_with(u"oeb:") || !url.Parse(text, false)) {
    return;
  }
  nubrio::TextString path;
  Check(url.Format(path));
  nubrio::StringSlice back;
  Check(back.AssignString(path));
  Check(back.View() == text.View());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t newline = 0;
  while (newline < size && data[newline] != '\n') {
    ++newline;
  }
  CheckPlainPath(Latin1(data, newline));
  nubrio::ParsedUrl base;
  if (!base.SetText(Latin1(data, newline), nullptr)) {
    return 0;
  }
  Exercise(base);
  if (newline < size) {
    nubrio::ParsedUrl link;
    if (link.SetText(Latin1(data + newline + 1, size - newline - 1), &base)) {
      Exercise(link);
      Check(nubrio::ParsedUrl::Compare(link, link) == 0);
    }
  }
  return 0;
}
