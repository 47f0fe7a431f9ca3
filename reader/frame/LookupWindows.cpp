/*
 * Owns the look-up pop-up, either a text pane or a two-pane list. NewPane and NewList both close
 * whatever is there before building, which keeps it to one at a time; the caller then fills and
 * opens the window through a pointer that is valid only until the next such call or CloseAll.
 */
#include "reader/frame/LookupWindows.h"

#include <string>

#include "pages/pane/ResultPopupWindow.h"
#include "pages/pane/TwoPaneListControl.h"
#include "pages/pane/TwoPaneWindow.h"
#include "platform/backend/Utf8.h"
#include "reader/view/DocumentView.h"

namespace nubrio {

namespace {

std::string Utf8(std::u16string_view text) { return platform::Utf16ToUtf8(text); }

}  // namespace

// Defined here, not in the header, because the unique pointers need the complete window types,
// which the header only declares.
LookupWindows::LookupWindows() = default;

LookupWindows::~LookupWindows() { CloseAll(); }

void LookupWindows::CloseAll() {
  m_pane.reset();
  m_list.reset();
}

ResultPopupWindow* LookupWindows::NewPane(ContainerView* host, DocumentView* view, const Rect& client) {
  // Runs before the host is tested, so a call with a null host still closes the old pop-up.
  CloseAll();
  if (host == nullptr) {
    return nullptr;
  }
  m_pane = std::make_unique<ResultPopupWindow>(host, view, client);
  if (m_font) {
    m_pane->SetFont(m_font->size, m_font->face);
  }
  return m_pane.get();
}

TwoPaneWindow* LookupWindows::NewList(ContainerView* host, DocumentView* view, const Theme* theme,
                                      const Rect& client) {
  CloseAll();
  if (host == nullptr) {
    return nullptr;
  }
  // The view may be null; the list control is then made without a surface.
  auto list = std::make_unique<TwoPaneListControl>(theme, nullptr, view != nullptr ? view->GetSurface() : nullptr);
  // The window takes ownership of the list control.
  m_list = std::make_unique<TwoPaneWindow>(host, view, theme, client, 0, std::move(list));
  if (m_font) {
    m_list->SetFont(m_font->size, m_font->face);
  }
  return m_list.get();
}

// Prints only pop-ups that are open; one that was made but not yet opened leaves no trace.
void LookupWindows::Describe(std::ostream& out) const {
  if (m_pane && m_pane->IsOpen()) {
    out << "popup pane\n";
    for (const ResultPopupWindow::RunRecord& run : m_pane->GetRuns()) {
      out << "run " << run.style << " \"" << Utf8(run.text.View()) << '"';
      if (run.linkKind != 0) {
        out << " link=" << run.linkKind << ':' << run.linkNumber;
      }
      out << '\n';
    }
  }
  if (m_list && m_list->IsOpen()) {
    out << "popup twopane top=\"" << Utf8(m_list->GetTopText()) << "\" bottom=\"" << Utf8(m_list->GetBottomText())
        << "\"\n";
    // The window of a look-up always holds the result list.
    const auto& control = static_cast<const TwoPaneListControl&>(m_list->List());
    LookupResultList* items = control.GetSource();
    // A list control that has not been given its source prints the heading line and no rows.
    for (std::uint32_t i = 0; items != nullptr && i < items->GetCount(); ++i) {
      const LookupResult* item = items->ItemAt(RowPosition::At(i));
      out << "row " << i << " \"" << Utf8(item->firstText.View()) << "\" \"" << Utf8(item->secondText.View())
          << "\"\n";
    }
  }
}

}  // namespace nubrio
