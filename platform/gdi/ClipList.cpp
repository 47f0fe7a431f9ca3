#include "platform/gdi/ClipList.h"

#include "platform/gdi/RectMath.h"

namespace nubrio::platform {

ClipList::ClipList(const RECT& r) {
  if (!RectIsEmpty(r)) {
    m_rects.push_back(r);
  }
}

RECT ClipList::Bounds() const {
  RECT bounds{};
  for (const RECT& r : m_rects) {
    bounds = RectUnion(bounds, r);
  }
  return bounds;
}

void ClipList::Intersect(const RECT& r) {
  std::vector<RECT> kept;
  kept.reserve(m_rects.size());
  for (const RECT& mine : m_rects) {
    RECT cut = RectIntersection(mine, r);
    if (!RectIsEmpty(cut)) {
      kept.push_back(cut);
    }
  }
  m_rects.swap(kept);
}

// Each rectangle that overlaps r splits into at most four: the bands above
// and below r, and the parts left and right of it between them.
void ClipList::Subtract(const RECT& r) {
  if (RectIsEmpty(r)) {
    return;
  }
  std::vector<RECT> kept;
  kept.reserve(m_rects.size() + 4);
  for (const RECT& mine : m_rects) {
    RECT overlap = RectIntersection(mine, r);
    if (RectIsEmpty(overlap)) {
      kept.push_back(mine);
      continue;
    }
    RECT parts[4] = {
        {mine.left, mine.top, mine.right, overlap.top},
        {mine.left, overlap.bottom, mine.right, mine.bottom},
        {mine.left, overlap.top, overlap.left, overlap.bottom},
        {overlap.right, overlap.top, mine.right, overlap.bottom},
    };
    for (const RECT& part : parts) {
      if (!RectIsEmpty(part)) {
        kept.push_back(part);
      }
    }
  }
  m_rects.swap(kept);
}

}  // namespace nubrio::platform
