#pragma once

// PageActivity: the live side of the page a document view shows, as the
// view's lower parts reach it without knowing the parts that keep it: the
// page's scripts and forms, the focus among its clickable areas, the pen's
// selection, reading aloud and the sketch pages.

#include <cstdint>

namespace nubrio {

class BookIndexTable;
class HostCommand;
class PageFormSet;
class PageLinkHandler;
class QueryResult;
class ScriptObject;
class StringSlice;
struct IndexPosition;
struct Point;
struct ScriptValue;

class PageActivity {
 public:
  // A widget's event as the view takes it (its observer may refuse it);
  // the result's text goes to result when given.
  [[nodiscard]] virtual bool OnWidgetEvent(ScriptObject* source, const StringSlice& script, const Point* point,
                                           StringSlice* result) = 0;
  // A widget's event script run in the page's scope.
  [[nodiscard]] virtual bool RunWidgetEvent(ScriptObject* source, const StringSlice& script,
                                            StringSlice* result) = 0;
  // A host command run against the view; result, when given, takes the
  // value it gives back to a script.
  [[nodiscard]] virtual bool RunHostCommand(const HostCommand& command, ScriptValue* result) = 0;
  // The page scripts' "__global_recordset" bound to the entry.
  [[nodiscard]] virtual bool BindGlobalRecordSet(BookIndexTable& table, QueryResult* result,
                                                 const IndexPosition& position) = 0;
  // The shown document's forms.
  [[nodiscard]] virtual PageFormSet& FormSet() = 0;
  // The page's form items changed.
  virtual void NotifyPageItems() = 0;
  // The page's clickable areas under the keys.
  [[nodiscard]] virtual PageLinkHandler& AreaLinks() = 0;
  [[nodiscard]] virtual std::int32_t FocusedArea() const = 0;
  virtual void SetFocusedArea(std::int32_t index) = 0;
  virtual void OnPenSelection(const Point& point) = 0;
  virtual void ReadAloud(bool continuing, std::uint32_t position) = 0;
  // Opens the sketch page of the annotation.
  [[nodiscard]] virtual bool OpenSketch(std::uint32_t id) = 0;

 protected:
  ~PageActivity() = default;
};

}  // namespace nubrio
