#pragma once

// The book's cover on a page of its own (content kind 7, the anchor
// "$cover"): the cover picture fitted to the view with its proportions
// kept, centred on white. A tap, a key, or the commands 3 and 23 go back to
// the book text. Its saved state is the small "COVR" record.

#include <cstdint>
#include <memory>

#include "core/geometry/RgbColor.h"
#include "gui/view/View.h"
#include "library/host/SpecialContent.h"
#include "reader/picture/CoverFit.h"

namespace nubrio {

class DibBitmap;
class Document;
class ViewDisplay;
class ViewSurroundings;
class DrawingSurface;
class Picture;

class CoverView final : public SpecialContent {
 public:
  CoverView(ViewSurroundings& owner,
            ViewDisplay& display);
  ~CoverView() override;

  // The record of a book's cover picture, as its header names it
  // (BookHeader::GetCoverRecord); false for a document that is no book.
  [[nodiscard]] static bool FindCoverRecord(Document& document, std::uint32_t& record);

  // 1 when the picture cannot be rendered (the view then shows only its
  // background), 0 when it was.
  [[nodiscard]] std::uint32_t SetImage(Picture* picture);

  [[nodiscard]] ContentKind GetKind() const override { return ContentKind::kCover; }
  [[nodiscard]] std::int32_t GetReferencePosition() const override { return -1; }
  [[nodiscard]] bool RestoreState(std::int32_t position, std::uint32_t flags, ByteStream& stream) override;
  [[nodiscard]] bool SaveState(std::int32_t& position, std::uint32_t& flags, ByteStream& stream) override;
  [[nodiscard]] View& GetView() override { return m_part; }
  [[nodiscard]] const CoverFit& GetFit() const { return m_fit; }

 private:
  class Part final : public View {
   public:
    explicit Part(CoverView& owner) : m_owner(owner) {}
    [[nodiscard]] bool AcceptsPointer(const Point& point) override { return m_rect.ContainsPoint(point); }
    [[nodiscard]] bool Intersects(const Rect& rect) override { return m_rect.Intersects(rect); }
    bool OnPointerDown(const Point& /*point*/) override { return DoCommand(kReturnCommand, 0); }
    bool HandleKey(const KeyEvent& /*key*/) override { return DoCommand(kReturnCommand, 0); }
    void Draw(const Rect* dirty) override { m_owner.Draw(dirty); }
    bool DoCommand(std::uint32_t command, std::uint32_t argument) override;
    [[nodiscard]] bool IsCommandEnabled(std::uint32_t command) override;
    Rect& Arrange(Rect& out, const Rect& available) override;
    [[nodiscard]] std::int32_t GetDepth() override { return 0; }
    [[nodiscard]] const Rect& GetRect() const { return m_rect; }

   private:
    static constexpr std::uint32_t kReturnCommand = 3;
    CoverView& m_owner;
    Rect m_rect;
  };

  void Draw(const Rect* dirty);
  void DrawPicture(DrawingSurface& surface);

  ViewSurroundings& m_owner;
  ViewDisplay& m_display;
  Part m_part;
  RgbColor m_background;
  CoverFit m_fit;
  std::unique_ptr<DibBitmap> m_image;
  bool m_rendered = false;
};

}  // namespace nubrio
