#pragma once

#include <cstdint>

namespace nubrio {

// The encoded bytes of a picture held by a document resource. The data side
// implements it; pictures and off-screen bitmaps only map and release it.
class PictureSource {
 public:
  // The bytes stay valid until the matching Unmap.
  [[nodiscard]] virtual bool Map(const std::uint8_t*& data, std::uint32_t& size) = 0;
  virtual void Unmap(const std::uint8_t* data, std::uint32_t size) = 0;
  // Drops the caller's reference.
  virtual void Release() = 0;
  // A source that can draw the picture itself answers true, and the
  // bitmap then decodes nothing.
  [[nodiscard]] virtual bool ServesPicture() { return false; }

 protected:
  virtual ~PictureSource() = default;
};

}  // namespace nubrio
