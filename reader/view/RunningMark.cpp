/*
 * Keeps a marker file in step with two conditions, a book being held and placing being allowed,
 * which may come true in either order.
 */
#include "reader/view/RunningMark.h"

#include <utility>

#include "core/files/DiskFile.h"
#include "core/files/FileQueries.h"
#include "core/files/OpenFlags.h"

namespace nubrio {

RunningMark::RunningMark(TextString path) : m_path(std::move(path)) {
  m_leftByLastRun = FileExists(m_path);
  m_present = m_leftByLastRun;
}

void RunningMark::SetRunning(bool running) {
  m_running = running;
  if (running) {
    Place();
  } else if (m_present) {
    // A failed delete leaves the mark noted as present, so the next SetRunning(false) tries again.
    m_present = !DeleteFileAtPath(m_path);
  }
}

void RunningMark::AllowPlacing() {
  m_placingAllowed = true;
  Place();
}

void RunningMark::Place() {
  // A mark left by the last run counts as present and is taken over without being made again.
  if (!m_running || !m_placingAllowed || m_present) {
    return;
  }
  const std::u16string path = WidePath(m_path);
  DiskFile file;
  m_present = !path.empty() && file.Open(path.c_str(), OpenFlag::kWrite | OpenFlag::kOpenAlways,
                                         OpenFlag::kAttributeDefault);
}

}  // namespace nubrio
