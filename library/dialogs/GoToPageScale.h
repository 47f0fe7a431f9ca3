#pragma once

// The go-to-page slider's arithmetic: a document of N pages is reached in
// steps of s pages, s doubling from 1 while N / s exceeds the slider's
// largest position, so that the slider's range never overflows.

#include <cstdint>
#include <string>

namespace nubrio {

class GoToPageScale {
 public:
  static constexpr std::uint32_t kLargestPosition = 32767;

  // pageCount < 1 is a document without pages: the bar is disabled.
  GoToPageScale(std::int64_t pageCount, std::int64_t currentPage);

  [[nodiscard]] bool IsEnabled() const { return m_pageCount >= 1; }
  [[nodiscard]] std::int64_t GetPageCount() const { return m_pageCount; }
  [[nodiscard]] std::int64_t GetStep() const { return m_step; }
  [[nodiscard]] std::int64_t GetRangeEnd() const { return (m_pageCount - 1) / m_step + 1; }
  [[nodiscard]] std::int64_t GetPage() const { return m_page; }
  [[nodiscard]] std::int64_t GetPosition() const { return (m_page - 1) / m_step + 1; }

  // The page of a slider position; false (page kept) outside 1 to N.
  bool MoveTo(std::int64_t position);
  // The first or the last page.
  void SetPage(std::int64_t page);

  // An estimated count is shown as one.
  void SetCountEstimated(bool estimated) { m_countEstimated = estimated; }
  // "Go to page P of N" in the interface's words, "of ~N" for an estimated
  // count.
  [[nodiscard]] std::u16string GetTitle() const;

 private:
  std::int64_t m_pageCount;
  std::int64_t m_step = 1;
  std::int64_t m_page;
  bool m_countEstimated = false;
};

}  // namespace nubrio
