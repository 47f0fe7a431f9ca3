/*
 * Supplies the default document queries of a stream, building the title, the short name and
 * look-ups by name on the virtual GetMetadataItem, which a concrete stream overrides to provide
 * its items.
 */
#include "core/text/TextStream.h"

namespace nubrio {

void EntryInfo::Init() {
  kind = 0;
  name.Release();
  value.Release();
  third.Release();
  numbers.fill(kNone);
}

// The last three numbers keep the values this item had before.
void EntryInfo::CopyFrom(const EntryInfo& other) {
  kind = other.kind;
  name = other.name;
  value = other.value;
  third = other.third;
  numbers[0] = other.numbers[0];
  numbers[1] = other.numbers[1];
}

bool TextStream::FindMetadata(std::u16string_view name, uint32_t kind, EntryInfo& item, uint32_t /*extra*/) {
  if (kind != kMetadataNone) {
    // Indexes must be gapless, as the first refused one ends the search.
    for (uint32_t index = 0; GetMetadataItem(index, kind, item); ++index) {
      if (item.name.View() == name) {
        return true;
      }
    }
  }
  // Removes what the last item that did not match left behind.
  item.Init();
  return false;
}

bool TextStream::GetTitleItem(uint32_t index, uint32_t kind, const StringSlice& title, EntryInfo& item) {
  item.Init();
  if (index != 0 || kind != kMetadataTitle || title.Length() == 0) {
    return false;
  }
  item.kind = kMetadataTitle;
  item.name = StringSlice(u"Title");
  item.value = title;
  return true;
}

bool TextStream::GetTitle(StringSlice& title) {
  EntryInfo item;
  if (!GetMetadataItem(0, kMetadataTitle, item)) {
    return false;
  }
  title = item.value;
  return true;
}

bool TextStream::GetShortName(StringSlice& name) {
  if (GetExtendedText(name)) {
    return true;
  }
  StringSlice title;
  if (!GetTitle(title)) {
    return false;
  }
  // "Abcd" becomes "Abc", while "Abc" is taken whole.
  if (title.Length() >= 4) {
    name.AssignRange(title, 0, 3);
  } else {
    name = title;
  }
  return true;
}

}  // namespace nubrio
