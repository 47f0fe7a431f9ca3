#pragma once

// The search for a named anchor in a book that does not index its anchors:
// the book's items read from its start, as many at a time as the caller
// asks, the reading kept between calls.

#include <cstdint>

#include "core/text/StringSlice.h"

namespace nubrio {

class Document;
class ItemSource;

class AnchorScan {
 public:
  enum class Result : std::uint8_t { kFound, kGoingOn, kMissing };

  // name: without the leading marks; the scan keeps its own copy.
  AnchorScan(Document& document, const StringSlice& name);
  ~AnchorScan();
  AnchorScan(const AnchorScan&) = delete;
  AnchorScan& operator=(const AnchorScan&) = delete;

  // Reads up to items more; kMissing once the text ends without the anchor
  // (or the book gives no items).
  [[nodiscard]] Result Scan(std::uint64_t items);
  // The anchor's text position, once found.
  [[nodiscard]] std::uint32_t GetPosition() const { return m_position; }

 private:
  Document& m_document;
  StringSlice m_name;
  ItemSource* m_source = nullptr;
  bool m_ended = false;
  std::uint32_t m_position = 0;
};

}  // namespace nubrio
