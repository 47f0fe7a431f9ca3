#pragma once

// The numbers of a document's pages. A page reached by turning from the
// first page knows its number; any other is estimated from the characters
// a page holds at the font size in the first column, counted from where
// the body begins. The page count is known once the last page has been laid
// out, else estimated from the text's length.

#include <cstdint>

#include "layout/flow/PageRecord.h"

namespace nubrio {

struct DisplaySettings;
class PageGeometry;
class PageList;

// What the page numbers read of the pages' owner besides its pages.
class PageCountSite {
 public:
  virtual ~PageCountSite() = default;
  // The text's length in positions; kNoPage when not known.
  [[nodiscard]] virtual std::uint32_t GetSourceLength() const = 0;
};

class PageNumbers {
 public:
  // Each is read at every call (none owned).
  PageNumbers(const PageCountSite& site, const PageList& pages, const PageGeometry& geometry,
              const DisplaySettings& settings)
      : m_site(site), m_pages(pages), m_geometry(geometry), m_settings(settings) {}
  PageNumbers(const PageNumbers&) = delete;
  PageNumbers& operator=(const PageNumbers&) = delete;

  // The count and the last page's start become known when the last page
  // is laid out (the count an estimate when the page's number is); a new
  // layout forgets them.
  void NoteLastPage(std::uint32_t number, std::uint32_t start, bool estimated);
  void Forget();
  // kNoPage while not known.
  [[nodiscard]] std::uint32_t KnownCount() const { return m_pageCount; }
  // Whether GetPageCount answers an estimate.
  [[nodiscard]] bool IsCountEstimated() const { return m_pageCount == kNoPage || m_countEstimated; }
  [[nodiscard]] std::uint32_t LastPageStart() const { return m_lastPageStart; }

  // The known count, else the estimate; kNoPage when the text's length is
  // not known either.
  [[nodiscard]] std::uint32_t GetPageCount() const;
  // The number of the page holding the position: a listed page's, else
  // the estimate.
  [[nodiscard]] std::uint32_t GetPageOfPosition(std::uint32_t position) const;
  // The record's number, else the estimate of its start's.
  [[nodiscard]] std::uint32_t NumberOf(const PageRecord& record) const;

  // Estimates, the font size taken as at least 1 so that no size divides
  // by zero.
  [[nodiscard]] std::uint32_t CharactersPerPage() const;
  [[nodiscard]] std::uint32_t EstimatePageNumber(std::uint32_t position) const;
  [[nodiscard]] std::uint32_t EstimatePageStart(std::uint32_t number) const;

 private:
  const PageCountSite& m_site;
  const PageList& m_pages;
  const PageGeometry& m_geometry;
  const DisplaySettings& m_settings;
  std::uint32_t m_pageCount = kNoPage;
  bool m_countEstimated = false;
  std::uint32_t m_lastPageStart = kNoPage;
};

}  // namespace nubrio
