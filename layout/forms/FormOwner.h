#pragma once

// What page forms ask of the document view that owns their set: running a
// control's or a form's script, navigating to a built URL, telling the
// user, and the timers and colours the controls use.

#include <cstdint>

#include "core/geometry/Geometry.h"
#include "core/text/StringSlice.h"

namespace nubrio {

class Document;
class ScriptObject;
class Theme;
class TimerList;

class FormOwner {
 public:
  virtual ~FormOwner() = default;
  // Runs script with thisObject on its scope (none for a form's own
  // scripts); the result's text goes to result when given. point is where
  // the control stands in the root view's coordinates, when it has a view.
  [[nodiscard]] virtual bool RunFormScript(ScriptObject* thisObject, const StringSlice& script, const Point* point,
                                           StringSlice* result) = 0;
  // The URL is final: it is navigated to as it stands.
  [[nodiscard]] virtual bool NavigateTo(const StringSlice& url) = 0;
  virtual void ShowFormMessage(std::uint32_t titleId, std::uint32_t textId) = 0;
  [[nodiscard]] virtual TimerList* GetTimerList() { return nullptr; }
  [[nodiscard]] virtual const Theme* GetTheme() { return nullptr; }
  // The document whose tables a list's "sql:" source reads; none for a
  // page that has no book.
  [[nodiscard]] virtual Document* GetFormDocument() { return nullptr; }
};

}  // namespace nubrio
