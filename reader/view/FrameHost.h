#pragma once

// FrameHost: the view that shows a frame set, as its frames reach it: it
// resolves their links' targets, carries out their navigation, moves the
// focus among them, and keeps the history of the whole set.

#include <cstdint>

namespace nubrio {

class DocumentView;
class Navigator;
class StringSlice;
struct Rect;

class FrameHost {
 public:
  [[nodiscard]] virtual DocumentView* FindTargetFrameFrom(DocumentView& from, const StringSlice& target) = 0;
  [[nodiscard]] virtual bool NavigateTargetFrom(DocumentView& from, const StringSlice& url, const StringSlice& target,
                                                const Rect* rect, std::uint32_t flags) = 0;
  [[nodiscard]] virtual bool NavigateFrame(DocumentView& frame, const StringSlice& url, bool absolute) = 0;
  [[nodiscard]] virtual bool MoveFrameFocus(bool forward) = 0;
  // The host's own navigator, which moves the set as one.
  [[nodiscard]] virtual Navigator& FrameSetNavigation() = 0;

 protected:
  ~FrameHost() = default;
};

}  // namespace nubrio
