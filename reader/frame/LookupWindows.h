#pragma once

// The pop-up a look-up shows over the page: at most one at a time, a text
// pane (an entry, or what the look-up has to say) or a two-pane result
// list. A new one closes the one before. Tools and tests read what the
// open one shows.

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>

#include "core/geometry/Rect.h"
#include "gui/surface/FontDescriptor.h"

namespace nubrio {

class ContainerView;
class DocumentView;
class ResultPopupWindow;
class Theme;
class TwoPaneWindow;

class LookupWindows {
 public:
  LookupWindows();
  ~LookupWindows();
  LookupWindows(const LookupWindows&) = delete;
  LookupWindows& operator=(const LookupWindows&) = delete;

  // Closes the open pop-up and makes a new one; null when host is.
  [[nodiscard]] ResultPopupWindow* NewPane(ContainerView* host, DocumentView* view, const Rect& client);
  [[nodiscard]] TwoPaneWindow* NewList(ContainerView* host, DocumentView* view, const Theme* theme,
                                       const Rect& client);
  void CloseAll();
  // The font the pop-ups made from now on take (the reader's).
  void SetFont(const FontDescriptor& font) { m_font = font; }
  // The open text pane; null when none is.
  [[nodiscard]] ResultPopupWindow* GetPane() const { return m_pane.get(); }

  // Each open pop-up: "popup pane" and its runs ("run STYLE "TEXT"" with
  // " link=KIND:NUMBER"), or "popup twopane top=... bottom=..." and its
  // rows ("row I "FIRST" "SECOND"").
  void Describe(std::ostream& out) const;

 private:
  std::unique_ptr<ResultPopupWindow> m_pane;
  std::unique_ptr<TwoPaneWindow> m_list;
  // None: the pop-ups keep their own.
  std::optional<FontDescriptor> m_font;
};

}  // namespace nubrio
