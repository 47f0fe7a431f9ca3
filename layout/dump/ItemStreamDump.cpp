/*
 * Prints what a reader yields, one line an item, up to and with the end item. The position is
 * taken before an item is read, and the line is built from the reader's state after it. With a
 * factory, a fresh reader loaded from the saved state takes over after each item, so that whatever
 * the state fails to carry shows as a difference in the later lines.
 */
#include "layout/dump/ItemStreamDump.h"

#include "core/stream/ByteStream.h"
#include "layout/dump/DumpText.h"
#include "layout/markup/ItemSource.h"
#include "layout/markup/MarkupNames.h"
#include "layout/markup/MarkupReader.h"

namespace nubrio {
namespace {

void WriteTag(ItemSource& source, std::ostream& out) {
  bool closing = false;
  bool empty = false;
  const std::uint32_t code = source.GetCurrentTag(closing, empty);
  out << (closing ? "end " : "tag ") << GetMarkupNameText(code);
  // The line of an end tag stops at its name; the empty mark and the attributes belong to opening
  // tags.
  if (closing) {
    return;
  }
  if (empty) {
    out << " empty";
  }
  for (std::uint32_t i = 0; i < source.GetAttributeCount(); ++i) {
    if (const AttributeRecord* attribute = source.GetAttribute(i)) {
      out << ' ' << GetMarkupNameText(attribute->code) << '=' << QuoteForDump(attribute->value.View());
    }
  }
}

}  // namespace

void WriteItemLine(ItemSource& source, std::uint32_t position, std::ostream& out) {
  out << position << ' ';
  switch (source.GetLastResult()) {
    case ItemResult::kTag:
      WriteTag(source, out);
      break;
    case ItemResult::kText:
      out << "text " << QuoteForDump(source.GetText().View());
      break;
    case ItemResult::kSpace:
      out << "space";
      break;
    case ItemResult::kBreak:
      out << "break " << QuoteForDump(source.GetText().View());
      break;
    // A result without a case of its own reads as "end", kNothing too, which is why DumpItemStream
    // passes over kNothing before it calls.
    default:
      out << "end";
      break;
  }
}

bool DumpItemStream(std::unique_ptr<ItemSource> source, std::ostream& out, const ItemSourceFactory& resave) {
  out << (dynamic_cast<MarkupReader*>(source.get()) != nullptr ? "source markup\n" : "source plain\n");
  for (;;) {
    std::uint32_t position = 0;
    (void)source->GetPosition(position);
    ItemResult result = source->Next();
    while (result == ItemResult::kNothing) {
      result = source->Next();
    }
    WriteItemLine(*source, position, out);
    out << '\n';
    if (result == ItemResult::kEnd) {
      return true;
    }
    if (resave) {
      ByteStream state;
      std::unique_ptr<ItemSource> fresh = resave();
      if (!source->SaveState(state) || fresh == nullptr) {
        return false;
      }
      // Rewound so that the restore reads the state from its first byte.
      state.SetPosition(0);
      if (!fresh->RestoreState(state)) {
        return false;
      }
      source = std::move(fresh);
    }
  }
}

}  // namespace nubrio
