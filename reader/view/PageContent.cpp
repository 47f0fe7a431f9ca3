#include "reader/view/PageContent.h"

#include "gui/view/View.h"

namespace nubrio {

// The page view and the paginator's pages come with the layout's page
// building; until then no document gives page content.
std::unique_ptr<PageContent> PageContent::Create(DocumentView& /*owner*/, Document& /*document*/,
                                                 bool& layoutFailed) {
  layoutFailed = false;
  return nullptr;
}

PageContent::~PageContent() = default;

std::int32_t PageContent::GetReferencePosition() const { return -1; }

bool PageContent::RestoreState(std::int32_t /*position*/, std::uint32_t /*flags*/, ByteStream& /*stream*/) {
  return false;
}

bool PageContent::SaveState(std::int32_t& /*position*/, std::uint32_t& /*flags*/, ByteStream& /*stream*/) {
  return false;
}

View& PageContent::GetView() {
  class NoPage final : public View {
   public:
    [[nodiscard]] bool AcceptsPointer(const Point& /*point*/) override { return false; }
    Rect& Arrange(Rect& out, const Rect& available) override {
      out = available;
      return out;
    }
    [[nodiscard]] std::int32_t GetDepth() override { return 0; }
  };
  static NoPage view;
  return view;
}

bool PageContent::HasPage() const { return false; }

std::int32_t PageContent::GetPageNumber() const { return -1; }

bool PageContent::GetPageRange(std::uint32_t& /*start*/, std::uint32_t& /*end*/) const { return false; }

bool PageContent::Step(std::int32_t /*direction*/) { return false; }

bool PageContent::GoToPage(std::int32_t /*page*/) { return false; }

void PageContent::SetAnnotationFile(AnnotationFile* /*file*/) {}

}  // namespace nubrio
