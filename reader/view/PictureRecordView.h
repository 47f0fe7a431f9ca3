#pragma once

// A picture record of the book shown on a page of its own (content kind
// 3, anchor "$N"), drawn centred at its own size on the view's background.
// Zooming, scrolling and its commands come with the picture view.

#include <cstdint>
#include <memory>

#include "core/containers/RefCounted.h"
#include "core/geometry/RgbColor.h"
#include "gui/view/View.h"
#include "reader/view/SpecialContent.h"

namespace nubrio {

class BookResource;
class Document;
class DocumentView;

class PictureRecordView final : public SpecialContent {
 public:
  // The state record's tag, "IMVW" as the stream's bytes.
  static constexpr std::uint32_t kStateTag = 0x494D5657;
  static constexpr std::uint32_t kStateVersion = 1;

  // Null when the record does not hold a picture the reader can draw.
  [[nodiscard]] static std::unique_ptr<PictureRecordView> Open(DocumentView& owner, Document& document,
                                                               std::uint32_t record);
  ~PictureRecordView() override;

  [[nodiscard]] ContentKind GetKind() const override { return ContentKind::kPicture; }
  [[nodiscard]] std::int32_t GetReferencePosition() const override { return m_referencePosition; }
  void SetReferencePosition(std::int32_t position) { m_referencePosition = position; }
  [[nodiscard]] bool RestoreState(std::int32_t position, std::uint32_t flags, ByteStream& stream) override;
  [[nodiscard]] bool SaveState(std::int32_t& position, std::uint32_t& flags, ByteStream& stream) override;
  [[nodiscard]] View& GetView() override { return m_part; }
  [[nodiscard]] std::uint32_t GetRecord() const { return m_record; }

 private:
  class Part final : public View {
   public:
    explicit Part(PictureRecordView& owner) : m_owner(owner) {}
    [[nodiscard]] bool AcceptsPointer(const Point& point) override { return m_rect.ContainsPoint(point); }
    [[nodiscard]] bool Intersects(const Rect& rect) override { return m_rect.Intersects(rect); }
    void Draw(const Rect* dirty) override;
    Rect& Arrange(Rect& out, const Rect& available) override;
    [[nodiscard]] std::int32_t GetDepth() override { return 0; }

   private:
    PictureRecordView& m_owner;
    Rect m_rect;
  };

  PictureRecordView(DocumentView& owner, std::uint32_t record);

  DocumentView& m_owner;
  Part m_part;
  RgbColor m_background;
  std::uint32_t m_record = 0;
  std::int32_t m_referencePosition = -1;
  RefPtr<BookResource> m_resource;
  const std::uint8_t* m_data = nullptr;
  std::uint32_t m_size = 0;
};

}  // namespace nubrio
