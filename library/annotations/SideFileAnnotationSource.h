#pragma once

// The annotations of a side file on their own, with no document view: the
// changes go straight into the file (which the caller flushes), going to
// an annotation is remembered, and page numbers come from an optional
// function of the position.

#include <cstdint>
#include <functional>

#include "library/annotations/AnnotationSource.h"

namespace nubrio {

class SideFileAnnotationSource final : public AnnotationSource {
 public:
  using PageOfPosition = std::function<bool(std::uint32_t position, std::uint32_t& page)>;

  explicit SideFileAnnotationSource(AnnotationFile* file) : m_file(file) {}
  void SetPageOfPosition(PageOfPosition pages) { m_pages = std::move(pages); }
  [[nodiscard]] std::uint32_t GetLastShownKey() const { return m_lastShown; }

  [[nodiscard]] AnnotationFile* GetAnnotationFile() override { return m_file; }
  [[nodiscard]] bool GetPageOfPosition(std::uint32_t position, std::uint32_t& page) override;
  [[nodiscard]] bool DeleteAnnotation(std::uint32_t key) override;
  [[nodiscard]] bool SetAnnotationText(std::uint32_t key, std::u16string_view text) override;
  void GoToAnnotation(std::uint32_t key) override { m_lastShown = key; }

 private:
  AnnotationFile* m_file;
  PageOfPosition m_pages;
  std::uint32_t m_lastShown = 0xFFFFFFFF;
};

}  // namespace nubrio
