#pragma once

// What the reader fuzz targets share: a text made of the input's bytes, the
// readers over it in blocks of a size the input picks, and a walk to the end
// that keeps a hash of the items it met.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/stream/ByteStream.h"
#include "core/text/MemoryTextBlockProvider.h"
#include "fuzz/FuzzCheck.h"
#include "layout/markup/ItemSource.h"
#include "layout/markup/MarkupReader.h"
#include "layout/markup/PlainTextReader.h"

namespace nubrio::fuzz {

inline constexpr std::uint32_t kMaxItems = 20000;
inline constexpr std::uint64_t kHashStart = 0xCBF29CE484222325ull;

// Bytes as UTF-16 text; bytes from 0xF0 up stand for characters beyond
// Latin-1 (CJK among them).
inline std::u16string TextOfBytes(const std::uint8_t* data, std::size_t size) {
  std::u16string text;
  text.reserve(size);
  for (std::size_t i = 0; i < size; ++i) {
    text.push_back(data[i] >= 0xF0 ? static_cast<char16_t>(0x3000 + (data[i] & 0x0F) * 0x111) : data[i]);
  }
  return text;
}

// Blocks of 1 to 253 characters, so that tokens span blocks.
inline std::uint32_t BlockSizeOf(std::uint8_t byte) { return 1 + (byte % 64) * 4; }

// A reader at the start of the provider's text.
inline std::unique_ptr<ItemSource> MakeReader(bool plain, MemoryTextBlockProvider& provider) {
  std::unique_ptr<ItemSource> reader;
  if (plain) {
    auto made = std::make_unique<PlainTextReader>();
    made->SetProvider(&provider, 0);
    reader = std::move(made);
  } else {
    auto made = std::make_unique<MarkupReader>(true);
    made->SetTableOptions(true, false);
    made->SetProvider(&provider, 0);
    reader = std::move(made);
  }
  (void)reader->Restart(0, false);
  return reader;
}

// Folds an item (the result, the tag and its flags, the text) into a hash.
inline std::uint64_t Fold(std::uint64_t hash, ItemSource& reader, ItemResult result) {
  bool closing = false;
  bool empty = false;
  std::uint64_t item = static_cast<std::uint64_t>(result);
  if (result == ItemResult::kTag) {
    item = item << 12 | reader.GetCurrentTag(closing, empty) << 2 | (closing ? 2 : 0) | (empty ? 1 : 0);
  } else if (result == ItemResult::kText || result == ItemResult::kBreak) {
    for (char16_t c : reader.GetText().View()) {
      item = item * 31 + c;
    }
  }
  return (hash ^ item) * 0x100000001B3ull;
}

// Reads to the end (kMaxItems at most) and returns a hash of the items read
// after the state was saved into state (after item saveAt, when state is
// given). With checkNesting no end tag comes without its opening tag.
inline std::uint64_t ReadAll(ItemSource& reader, std::uint32_t saveAt, ByteStream* state, bool checkNesting) {
  std::uint64_t items = kHashStart;
  std::int64_t depth = 0;
  for (std::uint32_t count = 0; count < kMaxItems; ++count) {
    const ItemResult result = reader.Next();
    if (result == ItemResult::kNothing) {
      continue;
    }
    if (result == ItemResult::kTag && checkNesting) {
      bool closing = false;
      bool empty = false;
      (void)reader.GetCurrentTag(closing, empty);
      depth += closing ? -1 : (empty ? 0 : 1);
      Check(depth >= 0);
    }
    items = Fold(items, reader, result);
    if (state != nullptr && count == saveAt && result != ItemResult::kEnd) {
      Check(reader.SaveState(*state));
      items = kHashStart;
    }
    if (result == ItemResult::kEnd) {
      break;
    }
  }
  return items;
}

// Saves the state after item saveAt and checks that a reader restored from
// it reads the same rest as the reader that saved it.
inline void CheckResave(bool plain, MemoryTextBlockProvider& provider, std::uint32_t saveAt) {
  std::unique_ptr<ItemSource> reader = MakeReader(plain, provider);
  ByteStream state;
  const std::uint64_t rest = ReadAll(*reader, saveAt, &state, !plain);
  if (state.Size() == 0) {
    return;
  }
  std::unique_ptr<ItemSource> restored = MakeReader(plain, provider);
  state.SetPosition(0);
  Check(restored->RestoreState(state));
  Check(ReadAll(*restored, kMaxItems, nullptr, false) == rest);
}

}  // namespace nubrio::fuzz
