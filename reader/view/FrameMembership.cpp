/*
 * Routes focus paths, saved states and commands to the frame set, or to the view's own activity
 * when no frames are shown. Reading and commands require shown frames, while restoring requires
 * only a frame set, because a place can be restored before its frames appear.
 */
#include "reader/view/FrameMembership.h"

#include "gui/view/View.h"
#include "reader/view/PageActivity.h"
#include "reader/view/ShownPage.h"

namespace nubrio {

void FrameMembership::SetHost(FrameHost* host, std::uint32_t frameWord) {
  m_host = host;
  m_frameWord = frameWord;
}

void FrameMembership::TakeFocus() {
  if (SpecialContent* content = m_shown.GetCurrentContent()) {
    content->GetView().SetFocus();
  }
}

void FrameMembership::GetFocusPath(std::vector<std::uint32_t>& path) {
  if (ShowsFrames()) {
    m_frameSet->GetFocusPath(path);
    return;
  }
  // Without frames the path is the view's own focused area.
  path.assign(1, static_cast<std::uint32_t>(m_activity.FocusedArea()));
}

void FrameMembership::RestoreFocusPath(const std::vector<std::uint32_t>& path) {
  // One word is a plain focused area; only a longer path names a frame.
  if (m_frameSet != nullptr && path.size() > 1) {
    m_frameSet->SetPendingPath(path);
    return;
  }
  // The path must hold at least one word, as back() needs one.
  m_activity.SetFocusedArea(static_cast<std::int32_t>(path.back()));
}

bool FrameMembership::WriteStates(ByteStream& stream) {
  // Without shown frames nothing is appended, and that counts as success.
  return !ShowsFrames() || m_frameSet->WriteStates(stream);
}

void FrameMembership::ReadStates(ByteStream& stream) {
  if (m_frameSet != nullptr) {
    m_frameSet->ReadStates(stream);
  }
}

bool FrameMembership::DoCommand(std::uint32_t command, std::uint32_t argument, bool& done) {
  return ShowsFrames() && m_frameSet->DoCommand(command, argument, done);
}

bool FrameMembership::IsCommandEnabled(std::uint32_t command, bool& enabled) {
  return ShowsFrames() && m_frameSet->IsCommandEnabled(command, enabled);
}

}  // namespace nubrio
