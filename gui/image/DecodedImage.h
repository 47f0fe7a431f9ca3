#pragma once

// A picture of a format the platform decodes (PNG, JPEG, BMPs the reader's
// own decoder leaves): through the imaging component that Ole32 makes, or
// on systems before version 5 without it through the image decompression
// library. Either may be absent; then nothing decodes and the picture is
// not shown by this class. Its size is the one the component decoded it
// to, which for a large photo is smaller than the file's.

#include <cstdint>

#include "gui/image/Picture.h"
#include "platform/imaging/Imaging.h"

namespace nubrio {

class DecodedImage final : public Picture {
 public:
  // Takes over the caller's reference to the source.
  explicit DecodedImage(PictureSource* source);

  // Kinds 0 and 3 only; on failure the source is released.
  [[nodiscard]] bool Decode(std::uint32_t kind) override;
  // Scaled into the rectangle, inside the clip.
  [[nodiscard]] bool Draw(DrawingSurface& surface, const Rect& rect, const Rect* clip) override;
  // The target holds the picture at its natural size over white.
  [[nodiscard]] bool RenderToDC(DrawingSurface& surface, GdiBitmapDc& target) override;
  [[nodiscard]] bool IsDecoded() const { return m_image != nullptr; }

 private:
  ~DecodedImage() override;

  platform::IImage* m_image = nullptr;
  platform::HMODULE m_library = nullptr;
  platform::CoInitializeExProc m_initialize = nullptr;
  platform::CoUninitializeProc m_uninitialize = nullptr;
  platform::CoCreateInstanceProc m_create = nullptr;
};

}  // namespace nubrio
