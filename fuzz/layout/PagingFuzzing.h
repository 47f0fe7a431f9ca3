#pragma once

// What the paging fuzz targets share: a document made of the input's bytes
// (HTML or plain text in memory, or the text of a book of the reader's own
// format), a paginator over it at the test face (for a book, its
// formatter), and the walk over its pages that checks that they chain.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "book/decode/BookReader.h"
#include "book/stream/MemoryTextStream.h"
#include "core/palm/WritablePalmDatabase.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/layout/ReaderFuzzing.h"
#include "layout/BookFormatter.h"
#include "layout/dump/MeasuringSurface.h"
#include "layout/flow/Paginator.h"
#include "tests/fixtures/gen/BookFixture.h"

namespace nubrio::fuzz {

// Pages a walk turns at most each way: enough for every path of paging.
inline constexpr std::uint32_t kMaxPages = 3;

enum class PagedKind : std::uint8_t { kHtml, kPlain, kBook };

// Pages of 48 to 174 pixels each way (a few lines of a few words, so that
// short inputs fill several pages), fonts of 8 to 20 pixels.
inline int PageWidthOf(std::uint8_t byte) { return 48 + (byte & 0x3F) * 2; }
inline int PageHeightOf(std::uint8_t byte) { return 48 + (byte >> 2) * 2; }
inline int FontSizeOf(std::uint8_t byte) { return 8 + (byte >> 6) * 4; }

// The text of the input over a reader, and a paginator over that.
class PagedInput {
 public:
  PagedInput(PagedKind kind, const std::uint8_t* data, std::size_t size, int width, int height, int fontSize) {
    if (kind == PagedKind::kBook && !OpenBook(data, size)) {
      return;
    }
    if (kind != PagedKind::kBook) {
      (void)m_memory.AppendPiece(StringSlice(TextOfBytes(data, size)));
    }
    TextStream* stream = kind == PagedKind::kBook ? static_cast<TextStream*>(m_book.get()) : &m_memory;
    if (kind == PagedKind::kPlain) {
      m_reader = std::make_unique<PlainTextReader>();
    } else {
      auto reader = std::make_unique<MarkupReader>(true);
      reader->SetTableOptions(true, false);
      m_reader = std::move(reader);
    }
    m_reader->SetSource(stream, 0);
    if (!m_reader->Restart(0, false)) {
      return;
    }
    static MeasuringSurface surface(MeasuringSurface::Faces::kTest);
    if (kind == PagedKind::kBook) {
      // Books are paged by their formatter, as the reader pages them.
      auto formatter = std::make_unique<BookFormatter>();
      formatter->SetBook(m_book.get());
      m_paginator = std::move(formatter);
    } else {
      m_paginator = std::make_unique<Paginator>();
    }
    m_paginator->AttachReader(m_reader.get());
    DisplaySettings settings;
    settings.fontSize = static_cast<std::int8_t>(fontSize);
    m_paginator->SetDisplaySettings(settings);
    m_paginator->SetMeasurer(&surface.Measurer());
    m_paginator->SetSurface(&surface.Surface());
    (void)m_paginator->SetPageRect(Rect{0, 0, width, height});
    m_ready = m_paginator->ApplyLayout();
  }
  ~PagedInput() {
    if (m_paginator) {
      m_paginator->DetachReader();
    }
  }
  PagedInput(const PagedInput&) = delete;
  PagedInput& operator=(const PagedInput&) = delete;

  [[nodiscard]] bool IsReady() const { return m_ready; }
  [[nodiscard]] Paginator& GetPaginator() { return *m_paginator; }

 private:
  bool OpenBook(const std::uint8_t* data, std::size_t size) {
    test::BookFixtureOptions options;
    options.recordSize = 1024;
    const test::BookFixture fixture = test::BuildBook(std::span<const std::uint8_t>(data, size), options);
    m_database = WritablePalmDatabase::CreateInMemory(151, DatabaseCreator{kCreatorXelo}, DatabaseType{kTypeBook});
    if (!m_database) {
      return false;
    }
    for (std::size_t i = 0; i < fixture.database.records.size(); ++i) {
      const std::vector<std::uint8_t>& bytes = fixture.database.records[i].data;
      RecordPtr record = m_database->InsertRecord(static_cast<std::uint16_t>(i), static_cast<std::uint32_t>(bytes.size()));
      if (!record) {
        return false;
      }
      if (!bytes.empty()) {
        std::memcpy(record->LockForWrite(), bytes.data(), bytes.size());
      }
      m_database->ReleaseRecord(std::move(record), true);
    }
    m_book = std::make_unique<BookReader>();
    return m_book->Open(*m_database, 1252, 65002) == BookError::kNone;
  }

  MemoryTextStream m_memory;
  std::unique_ptr<PalmDatabase> m_database;
  std::unique_ptr<BookReader> m_book;
  std::unique_ptr<ItemSource> m_reader;
  std::unique_ptr<Paginator> m_paginator;
  bool m_ready = false;
};

// Turns forward from page 1 (kMaxPages at most), each page starting where
// the one before ended, then back: every previous page must lead to the
// page it was turned from.
inline void WalkPages(Paginator& paginator) {
  std::vector<std::uint32_t> starts;
  const PageSlot* slot = paginator.LayOutCurrentPage();
  Check(slot != nullptr);
  starts.push_back(slot->start);
  std::uint32_t end = slot->end;
  Check(end >= slot->start);
  for (std::uint32_t turned = 0; turned < kMaxPages && paginator.CanMove(2); ++turned) {
    if (!paginator.Move(paginator.GetPageStartPosition(), 2)) {
      Check(slot->last);
      break;
    }
    slot = paginator.LayOutCurrentPage();
    Check(slot != nullptr && slot->start == end && slot->end > slot->start);
    starts.push_back(slot->start);
    end = slot->end;
  }
  for (std::uint32_t turned = 0; turned < kMaxPages && paginator.CanMove(-2); ++turned) {
    const std::uint32_t start = paginator.GetPageStartPosition();
    Check(paginator.Move(start, -2));
    Check(paginator.GetPageStartPosition() < start);
    Check(paginator.LayOutCurrentPage() != nullptr);
    Check(paginator.Move(paginator.GetPageStartPosition(), 2) && paginator.GetPageStartPosition() == start);
    Check(paginator.Move(start, -2));
  }
}

}  // namespace nubrio::fuzz
