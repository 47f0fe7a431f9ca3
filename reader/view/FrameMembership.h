#pragma once

// FrameMembership: a document view's place among frames. A frame is a
// document view that a reader view made for one frame of the frame set its
// page declares: the reader view (its host) resolves the frame's link
// targets, keeps the one history of every frame's moves and moves the
// focus between frames; the frame word tells the frame's document apart
// from the host's. A view that shows a frame set in place of its own
// content hands it the frame commands, the focus path and the frames'
// places a saved place keeps.

#include <cstdint>
#include <vector>

namespace nubrio {

class ByteStream;
class FrameHost;
class PageActivity;
class ShownPage;

// The frame set a view shows in place of its own content, as the view's
// frame membership reaches it (the reader view's frames).
class ShownFrameSet {
 public:
  virtual ~ShownFrameSet() = default;

  [[nodiscard]] virtual bool IsShown() const = 0;
  // The focused frame's path and its focused area.
  virtual void GetFocusPath(std::vector<std::uint32_t>& path) = 0;
  // Focuses the frame of the path, and its area, when the frames are next
  // brought in line (or now, when they are shown).
  virtual void SetPendingPath(const std::vector<std::uint32_t>& path) = 0;
  [[nodiscard]] virtual bool WriteStates(ByteStream& stream) = 0;
  virtual void ReadStates(ByteStream& stream) = 0;
  // A command of the view part, while the frames are shown: false leaves
  // it to the view's own content.
  [[nodiscard]] virtual bool DoCommand(std::uint32_t command, std::uint32_t argument, bool& done) = 0;
  [[nodiscard]] virtual bool IsCommandEnabled(std::uint32_t command, bool& enabled) = 0;
};

class FrameMembership {
 public:
  // The commands that move the focus to the next frame (88) and apply a
  // pending focus move (90).
  static constexpr std::uint32_t kFrameFocusCommand = 88;
  static constexpr std::uint32_t kApplyFocusCommand = 90;

  FrameMembership(ShownPage& shown,
                  PageActivity& activity)
      : m_shown(shown),
        m_activity(activity) {}
  FrameMembership(const FrameMembership&) = delete;
  FrameMembership& operator=(const FrameMembership&) = delete;

  // Set for a frame: the reader view that made it, and its frame word.
  void SetHost(FrameHost* host, std::uint32_t frameWord);
  [[nodiscard]] FrameHost* GetHost() const { return m_host; }
  [[nodiscard]] std::uint32_t GetFrameWord() const { return m_frameWord; }
  // The frame set the view may show; null for a view that shows none.
  void SetFrameSet(ShownFrameSet* frames) { m_frameSet = frames; }

  // The shown content takes the keyboard focus.
  void TakeFocus();
  // Whether the view shows a frame set in place of its own content.
  [[nodiscard]] bool ShowsFrames() const { return m_frameSet != nullptr && m_frameSet->IsShown(); }
  // What a saved place keeps of the frames: the focused frame's path, down
  // to its focused area (without frames, the view's own focused area),
  // and the frames' places, both ahead of the content's state.
  void GetFocusPath(std::vector<std::uint32_t>& path);
  void RestoreFocusPath(const std::vector<std::uint32_t>& path);
  [[nodiscard]] bool WriteStates(ByteStream& stream);
  void ReadStates(ByteStream& stream);
  // A command of the view part that the frame set takes; false leaves it
  // to the shown content.
  [[nodiscard]] bool DoCommand(std::uint32_t command, std::uint32_t argument, bool& done);
  [[nodiscard]] bool IsCommandEnabled(std::uint32_t command, bool& enabled);

 private:
  ShownPage& m_shown;
  PageActivity& m_activity;
  FrameHost* m_host = nullptr;
  std::uint32_t m_frameWord = 0;
  ShownFrameSet* m_frameSet = nullptr;
};

}  // namespace nubrio
