/*
 * Builds the whole paging chain in the constructor: the text goes into a memory stream, a reader
 * of the asked kind is set over it, and a paginator gets the reader, the settings and the surface
 * before one layout pass, whose result is kept. Pages() then dumps whatever that paginator yields.
 * The paginator works through a plain pointer to the reader, so teardown starts with it.
 */
#include "tests/layout/support/PagedText.h"

#include <sstream>

#include "layout/dump/PageDump.h"
#include "layout/markup/MarkupReader.h"
#include "layout/markup/PlainTextReader.h"

namespace nubrio::test {
namespace {

constexpr std::size_t kPieceUnits = 4096;
constexpr std::uint32_t kMaxPages = 100000;

}  // namespace

PagedText::PagedText(std::string_view utf8, ReaderKind kind, const PageSetup& setup)
    : m_surface(setup.faces, setup.width, setup.height) {
  const std::u16string text = Utf8ToUtf16(utf8);
  // The last piece may be short, as substr stops at the end: 5000 units go in as 4096 and 904. An
  // empty text appends nothing.
  for (std::size_t at = 0; at < text.size(); at += kPieceUnits) {
    (void)m_stream.AppendPiece(StringSlice(std::u16string_view(text).substr(at, kPieceUnits)));
  }
  if (kind == ReaderKind::kMarkup) {
    auto reader = std::make_unique<MarkupReader>(true);
    reader->SetTableOptions(true, false);
    m_reader = std::move(reader);
  } else {
    m_reader = std::make_unique<PlainTextReader>();
  }
  // A stream from the setup wins, and the reader then never sees the text split above.
  m_reader->SetSource(setup.stream != nullptr ? setup.stream : &m_stream, 0);
  (void)m_reader->Restart(0, false);
  m_paginator = std::make_unique<Paginator>();
  m_paginator->AttachReader(m_reader.get());
  DisplaySettings settings;
  settings.fontSize = static_cast<std::int8_t>(setup.fontSize);
  settings.lineSpacing = setup.lineSpacing;
  m_paginator->SetDisplaySettings(settings);
  m_paginator->GetFlowBuilder().SetPictureOpener(setup.pictures);
  m_paginator->SetAnchorList(setup.anchors);
  m_paginator->Tables().SetIconSource(setup.icons);
  m_paginator->SetMeasurer(&m_surface.Measurer());
  m_paginator->SetSurface(&m_surface.Surface());
  (void)m_paginator->SetPageRect(Rect{0, 0, setup.width, setup.height});
  m_paginator->SetMargins(setup.margins[0], setup.margins[1], setup.margins[2], setup.margins[3], setup.fixedMargins);
  m_laidOut = m_paginator->ApplyLayout();
}

PagedText::~PagedText() {
  // Detached while both objects still live; the paginator then goes before the reader it pointed
  // to.
  m_paginator->DetachReader();
  m_paginator.reset();
  m_reader.reset();
}

std::string PagedText::Pages(bool lines, bool back, bool tables) {
  std::ostringstream out;
  if (!DumpPagination(*m_paginator, lines, back, kMaxPages, out, tables)) {
    // Whatever the dump had already written stays in front of this note.
    out << "(a page cannot be laid out)\n";
  }
  return out.str();
}

}  // namespace nubrio::test
