#pragma once

// The book's page content: the document's item source and paginator with
// the page view that shows their pages. It is the document view's content
// of kind 1; its saved state is the paginator's page state.

#include <cstdint>
#include <memory>

#include "reader/view/SpecialContent.h"

namespace nubrio {

class AnnotationFile;
class Document;
class DocumentView;

class PageContent final : public SpecialContent {
 public:
  // The document's source and paginator, with the first page laid out;
  // null when the document gives none, with layoutFailed set when it was
  // the first layout that failed.
  [[nodiscard]] static std::unique_ptr<PageContent> Create(DocumentView& owner, Document& document,
                                                           bool& layoutFailed);
  ~PageContent() override;

  [[nodiscard]] ContentKind GetKind() const override { return ContentKind::kPage; }
  [[nodiscard]] std::int32_t GetReferencePosition() const override;
  [[nodiscard]] bool RestoreState(std::int32_t position, std::uint32_t flags, ByteStream& stream) override;
  [[nodiscard]] bool SaveState(std::int32_t& position, std::uint32_t& flags, ByteStream& stream) override;
  [[nodiscard]] View& GetView() override;

  [[nodiscard]] bool HasPage() const;
  // From 1.
  [[nodiscard]] std::int32_t GetPageNumber() const;
  [[nodiscard]] bool GetPageRange(std::uint32_t& start, std::uint32_t& end) const;
  // A paginator move code: +-1 a step, +-2 a turn, +-3 three steps.
  [[nodiscard]] bool Step(std::int32_t direction);
  // Page n from 1, -1 the last.
  [[nodiscard]] bool GoToPage(std::int32_t page);
  void SetAnnotationFile(AnnotationFile* file);

 private:
  PageContent() = default;
};

}  // namespace nubrio
