#pragma once

// Readers over texts in memory, cut into blocks of a chosen size so that
// tokens span blocks, and their item streams in the dump format.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/text/MemoryTextBlockProvider.h"
#include "layout/markup/ItemSource.h"

namespace nubrio::test {

enum class ReaderKind { kMarkup, kPlain };

class MemoryReader {
 public:
  MemoryReader(std::string_view utf8, ReaderKind kind, std::uint32_t blockSize = 4096);

  [[nodiscard]] ItemSource& Reader() { return *m_reader; }
  // A fresh reader of the same kind over the same text.
  [[nodiscard]] std::unique_ptr<ItemSource> MakeReader();
  // The item stream as nubrio-tool markup writes it; with resave each item
  // is read by a fresh reader restored from the state saved after the one
  // before.
  [[nodiscard]] std::string Dump(bool resave);

 private:
  ReaderKind m_kind;
  MemoryTextBlockProvider m_provider;
  std::unique_ptr<ItemSource> m_reader;
};

[[nodiscard]] std::u16string Utf8ToUtf16(std::string_view utf8);

}  // namespace nubrio::test
