#pragma once

// LinkDispatcher: follows a document view's links by their kind: a URL
// navigated (in a named frame when the link gives one), a position reached,
// a widget's script run, an index entry or entry list shown by the frame,
// a dictionary entry shown, or a host command run. It works through the
// view's public surface.

namespace nubrio {

class DocumentView;
class LinkTarget;
class ScriptObject;
class StringSlice;
struct Point;

class LinkDispatcher {
 public:
  explicit LinkDispatcher(DocumentView& view) : m_view(view) {}
  LinkDispatcher(const LinkDispatcher&) = delete;
  LinkDispatcher& operator=(const LinkDispatcher&) = delete;

  // Follows the link by its kind; point is where the tap was (window
  // coordinates), or none. True when the link was handled.
  [[nodiscard]] bool Follow(ScriptObject* source, const LinkTarget* link, const Point* point, StringSlice* result);

 private:
  DocumentView& m_view;
};

}  // namespace nubrio
