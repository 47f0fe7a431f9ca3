// A document view as a frame of a reader view's frame set: the host that
// made it and the keyboard focus given to its content.
#include "reader/view/DocumentView.h"
#include "reader/view/ReaderView.h"

namespace nubrio {

void DocumentView::SetFrameHost(ReaderView* host, std::uint32_t frameWord) {
  m_frameHost = host;
  m_ownFrameWord = frameWord;
}

DocumentView* DocumentView::FindTargetFrame(const StringSlice& target) {
  return m_frameHost != nullptr ? m_frameHost->FindTargetFrameFrom(*this, target) : this;
}

void DocumentView::TakeFocus() {
  if (m_content != nullptr) {
    m_content->GetView().SetFocus();
  }
}

}  // namespace nubrio
