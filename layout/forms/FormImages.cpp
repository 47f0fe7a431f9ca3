#include "layout/forms/FormImages.h"

#include <array>
#include <utility>

#include "gui/image/ResourceImage.h"

namespace nubrio {
namespace {

constexpr std::uint32_t kFirstId = 226;
constexpr std::uint32_t kLastId = 233;

struct Cache {
  std::array<RefPtr<InlineDrawable>, kLastId - kFirstId + 1> images;
  std::array<bool, kLastId - kFirstId + 1> tried{};
};

// Kept to the process's end and never destroyed: the pictures hold the
// platform's icons, which must not be freed after the platform's own
// statics have gone.
Cache& TheCache() {
  static Cache* cache = new Cache;
  return *cache;
}

}  // namespace

InlineDrawable* SharedFormImage(std::uint32_t id) {
  if (id < kFirstId || id > kLastId) {
    return ResourceImage::Create(nullptr, id);
  }
  Cache& cache = TheCache();
  const std::uint32_t slot = id - kFirstId;
  if (!cache.tried[slot]) {
    cache.tried[slot] = true;
    cache.images[slot].Adopt(ResourceImage::Create(nullptr, id));
  }
  InlineDrawable* image = cache.images[slot].Get();
  if (image != nullptr) {
    image->AddReference();
  }
  return image;
}

}  // namespace nubrio
