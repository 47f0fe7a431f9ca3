#pragma once

// A picture that stands in a page's flow: the encoded data of a document
// resource (a book's picture record, a picture file), decoded by the
// reader's own GIF and BMP decoder when drawn (other formats are the
// platform's, DecodedImage). It knows its natural size, the size it is
// shown at, and where it came from, so that a picture shown smaller than it
// is can be offered whole.

#include <cstdint>

#include "core/containers/RefCounted.h"
#include "core/geometry/Rect.h"
#include "core/system/ParsedUrl.h"
#include "core/text/StringSlice.h"
#include "gui/image/InlineDrawable.h"

namespace nubrio {

class PictureSource;
struct GdiBitmapDc;

class Picture : public InlineDrawable {
 public:
  // Format bits 0-2.
  static constexpr std::uint8_t kFormatBmp = 1;
  static constexpr std::uint8_t kFormatGif = 2;
  // Decoded by the platform (PNG, JPEG).
  static constexpr std::uint8_t kFormatDecoded = 3;
  static constexpr std::uint8_t kFormatBits = 0x07;
  static constexpr std::uint8_t kAnswerBit = 0x08;
  // Shown smaller than its natural size, and no link.
  static constexpr std::uint8_t kReduced = 0x20;
  static constexpr std::uint8_t kPlacementShift = 6;
  // Decode kinds: 3 leaves the picture to the platform's decoder.
  static constexpr std::uint32_t kPlatformDecoded = 3;

  // Takes over the caller's reference to the source (may be null).
  explicit Picture(PictureSource* source);

  [[nodiscard]] bool Draw(DrawingSurface& surface, const Rect& rect, const Rect* clip) override;
  // Answers whether a source is attached.
  [[nodiscard]] bool GetNaturalSize(Size& size, bool& widthKnown, bool& heightKnown) override;

  // Stores the displayed size and the link the picture leads to; answers
  // whether it is now shown reduced.
  bool SetDisplaySize(const Size& size, RefCounted* link);
  void SetPlacement(const Rect& rect, std::uint8_t placement);
  [[nodiscard]] bool IsReduced() const { return (m_flags & kReduced) != 0; }
  [[nodiscard]] std::uint8_t Format() const { return m_flags & kFormatBits; }
  // The URL with its anchor; false for internal pages and links into books.
  [[nodiscard]] bool GetUrlText(StringSlice& out) const;
  void SetUrl(const ParsedUrl& url) { m_url = url; }
  void SetAlternativeText(const StringSlice& text) { m_alternative = text; }
  [[nodiscard]] const StringSlice& GetAlternativeText() const { return m_alternative; }

  [[nodiscard]] bool MapData(const std::uint8_t*& data, std::uint32_t& size);
  void UnmapData(const std::uint8_t* data, std::uint32_t size);
  // Parses the data's header: GIF or BMP sets the format and the natural
  // size. On failure the source is released.
  [[nodiscard]] virtual bool Decode(std::uint32_t kind);
  // A picture that holds its own decoded pixels draws them at the natural
  // size into a new bitmap of the target; false when it holds none, and
  // the target's bitmap is then to be made from the encoded data.
  [[nodiscard]] virtual bool RenderToDC(DrawingSurface& surface, GdiBitmapDc& target);

  // An icon of the program's resources as a picture (ResourceImage); null
  // when the program has no such icon.
  [[nodiscard]] static Picture* FromResource(const void* owner, std::uint32_t id);

 protected:
  ~Picture() override;
  void ReleaseSource();
  // A decoder accepted the data: its format bits and the picture's size.
  void SetDecoded(std::uint8_t format, const Size& natural);

 private:

  PictureSource* m_source;
  Size m_natural;
  Size m_displayed;
  std::uint8_t m_flags = 0;
  ParsedUrl m_url;
  StringSlice m_alternative;
  Rect m_placement;
  RefPtr<RefCounted> m_link;
};

}  // namespace nubrio
