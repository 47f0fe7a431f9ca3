#pragma once

// LinkDispatcher: follows a document view's links by their kind: a URL
// navigated (in a named frame when the link gives one), a position reached,
// a widget's script run, an index entry or entry list shown by the frame,
// a dictionary entry shown, or a host command run. It works through the
// view's narrow faces.

namespace nubrio {

class ContentSwitcher;
class LinkTarget;
class PageActivity;
class PageScriptHost;
class PlaceMoves;
class ScriptObject;
class StringSlice;
class ViewSurroundings;
struct Point;

class LinkDispatcher {
 public:
  LinkDispatcher(ViewSurroundings& view,
                 PlaceMoves& moves,
                 PageActivity& activity,
                 PageScriptHost& scripts,
                 ContentSwitcher& contents)
      : m_view(view),
        m_moves(moves),
        m_activity(activity),
        m_scripts(scripts),
        m_contents(contents) {}
  LinkDispatcher(const LinkDispatcher&) = delete;
  LinkDispatcher& operator=(const LinkDispatcher&) = delete;

  // Follows the link by its kind; point is where the tap was (window
  // coordinates), or none. True when the link was handled.
  [[nodiscard]] bool Follow(ScriptObject* source, const LinkTarget* link, const Point* point, StringSlice* result);

 private:
  ViewSurroundings& m_view;
  PlaceMoves& m_moves;
  PageActivity& m_activity;
  PageScriptHost& m_scripts;
  ContentSwitcher& m_contents;
};

}  // namespace nubrio
