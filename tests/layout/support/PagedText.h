#pragma once

// A text in memory paged as the reader pages a document: a mark-up or
// plain-text reader over a text stream, a paginator measuring at the test
// face (or DejaVu), on a headless surface of the page's size.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "book/stream/MemoryTextStream.h"
#include "layout/dump/MeasuringSurface.h"
#include "layout/flow/Paginator.h"
#include "tests/layout/support/MemoryReader.h"

namespace nubrio::test {

struct PageSetup {
  int width = 240;
  int height = 320;
  int fontSize = 16;
  MeasuringSurface::Faces faces = MeasuringSurface::Faces::kTest;
  int margins[4] = {0, 0, 0, 0};
  // Fixed margins hold against the BODY's own.
  bool fixedMargins = true;
  // Extra line spacing in quarters of a line.
  int lineSpacing = 0;
  // Opens the pictures of IMG tags (not owned); none when null.
  PictureOpener* pictures = nullptr;
  // The icons of clipped tables' controls (not owned); none when null.
  PageIconSource* icons = nullptr;
  // The text to read in place of the given one (not owned), such as a
  // book's reader.
  TextStream* stream = nullptr;
  // The reading log's anchors (not owned); none when null.
  AnchorList* anchors = nullptr;
};

class PagedText {
 public:
  PagedText(std::string_view utf8, ReaderKind kind, const PageSetup& setup = PageSetup());
  ~PagedText();

  [[nodiscard]] Paginator& GetPaginator() { return *m_paginator; }
  [[nodiscard]] MeasuringSurface& GetSurface() { return m_surface; }
  [[nodiscard]] ItemSource& Reader() { return *m_reader; }
  // Applied at construction; false when the layout failed.
  [[nodiscard]] bool IsLaidOut() const { return m_laidOut; }
  // The pages from the first turning forward (and back), as the paginate
  // command prints them.
  [[nodiscard]] std::string Pages(bool lines, bool back, bool tables = false);

 private:
  MeasuringSurface m_surface;
  MemoryTextStream m_stream;
  std::unique_ptr<ItemSource> m_reader;
  std::unique_ptr<Paginator> m_paginator;
  bool m_laidOut = false;
};

}  // namespace nubrio::test
