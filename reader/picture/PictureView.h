#pragma once

// One picture shown on a page of its own inside a document view (content
// kind 3): a picture record of a book ("$N") or a picture file opened by
// URL. It opens at 1:1, zooms to fit, to the width and in steps about a
// point, and pans by pen and keys. Its saved state ("IMVW") carries the
// book position the picture stands for.

#include <cstdint>
#include <memory>

#include "core/geometry/RgbColor.h"
#include "gui/view/View.h"
#include "library/host/SpecialContent.h"
#include "reader/picture/PictureZoom.h"

namespace nubrio {

class DibBitmap;
class Document;
class DrawingSurface;
class ViewSurroundings;
class Picture;

class PictureView final : public SpecialContent {
 public:
  // The input mode of the key tables that a picture reads keys in.
  static constexpr std::uint32_t kKeyMode = 10;

  explicit PictureView(ViewSurroundings& owner);
  ~PictureView() override;

  // The view of a document's picture resource (a book's record, the whole
  // of a picture file); null when there is none or it does not decode.
  [[nodiscard]] static std::unique_ptr<PictureView> Open(ViewSurroundings& owner, Document& document,
                                                         std::uint32_t record);

  // Decodes the picture; true on failure, and the view then shows only its
  // background.
  bool SetPicture(Picture& picture);
  void SetBackground(RgbColor color) { m_background = color; }
  void SetStateWord(std::int32_t word) { m_stateWord = word; }

  [[nodiscard]] ContentKind GetKind() const override { return ContentKind::kPicture; }
  [[nodiscard]] std::int32_t GetReferencePosition() const override { return m_stateWord; }
  [[nodiscard]] bool RestoreState(std::int32_t position, std::uint32_t flags, ByteStream& stream) override;
  [[nodiscard]] bool SaveState(std::int32_t& position, std::uint32_t& flags, ByteStream& stream) override;
  [[nodiscard]] View& GetView() override { return m_part; }

  [[nodiscard]] bool IsLoaded() const { return m_loaded; }
  [[nodiscard]] const PictureZoom& GetZoom() const { return m_zoom; }
  [[nodiscard]] bool HasScaledCopy() const;

 private:
  class Part final : public View {
   public:
    explicit Part(PictureView& owner) : m_owner(owner) {}
    [[nodiscard]] bool AcceptsPointer(const Point& point) override { return m_rect.ContainsPoint(point); }
    [[nodiscard]] bool Intersects(const Rect& rect) override { return m_rect.Intersects(rect); }
    bool OnPointerDown(const Point& point) override;
    bool OnPointerMove(bool buttonDown, const Point& point) override;
    bool OnPointerUp(const Point& point) override;
    bool HandleKey(const KeyEvent& key) override;
    void Draw(const Rect* dirty) override;
    bool DoCommand(std::uint32_t command, std::uint32_t argument) override;
    [[nodiscard]] bool IsCommandEnabled(std::uint32_t command) override;
    Rect& Arrange(Rect& out, const Rect& available) override;
    [[nodiscard]] std::int32_t GetDepth() override { return 0; }
    [[nodiscard]] const Rect& GetRect() const { return m_rect; }

   private:
    [[nodiscard]] Point Local(const Point& point) const { return Point{point.x - m_rect.x, point.y - m_rect.y}; }

    PictureView& m_owner;
    Rect m_rect;
    bool m_pressed = false;
  };

  void SetPointerMode(PictureZoom::PointerMode mode);
  // Makes the copy at the shown size when the picture is shown reduced and
  // there is none yet; a copy that cannot be made leaves drawing to stretch.
  void EnsureScaledCopy();
  void DropScaledCopy();
  // After a zoom: the copy goes, the view repaints and the bars follow.
  void AfterZoom();
  void PanByKey(std::int32_t dx, std::int32_t dy);
  void Repaint();
  void Draw(const Rect* dirty);
  void DrawPicture(DrawingSurface& surface, const Rect& visible);
  void RunAction(std::uint32_t action);

  ViewSurroundings& m_owner;
  Part m_part;
  RgbColor m_background;
  PictureZoom m_zoom;
  std::unique_ptr<DibBitmap> m_image;
  std::int32_t m_stateWord = -1;
  bool m_loaded = false;
};

}  // namespace nubrio
