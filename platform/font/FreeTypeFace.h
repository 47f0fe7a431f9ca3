#pragma once

// A DejaVu face at one pixel size, rendered with grey antialiasing or
// without, and its glyph cache.

#include <memory>
#include <unordered_map>

#include "platform/font/GlyphSource.h"

struct FT_FaceRec_;

namespace nubrio::platform {

class FreeTypeFace : public GlyphSource {
 public:
  // Glyphs, and bytes of glyph pictures, kept before the cache is emptied.
  static constexpr size_t kMaxCachedGlyphs = 4096;
  static constexpr size_t kMaxCachedBytes = 4u << 20;

  // Null when the file cannot be read or parsed. `height` follows the
  // LOGFONT rule: positive is the cell height, negative the em height.
  [[nodiscard]] static std::unique_ptr<FreeTypeFace> Open(const char* path, int height, bool monochrome);
  ~FreeTypeFace() override;
  // Drops the bytes of a file read before, so that the next Open reads it
  // again. No face of that file may be open.
  static void ForgetFile(const char* path);

  [[nodiscard]] const Glyph& GetGlyph(char32_t codePoint) override;

 private:
  FreeTypeFace() = default;
  void ComputeMetrics(int height);
  void Render(char32_t codePoint, Glyph& glyph);

  FT_FaceRec_* m_face = nullptr;
  bool m_monochrome = false;
  std::unordered_map<char32_t, Glyph> m_cache;
  size_t m_cachedBytes = 0;
};

}  // namespace nubrio::platform
