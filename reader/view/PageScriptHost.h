#pragma once

// PageScriptHost: the host site of a document view's page scripts. The
// host objects ("window", "document", "history"...) and their members
// resolve here, calls become host commands run against the view, and the
// properties read and write the view's state. Every object resolves to the
// host of the controller's current document view, not to the host whose
// script runs. It keeps the page's global scope (renewed for a new
// document once no script of the old one runs) and the binding of the
// scripts' "__global_recordset".

#include <cstdint>
#include <memory>

#include "core/containers/RefCounted.h"
#include "core/geometry/Geometry.h"
#include "script/host/ScriptHostSite.h"
#include "script/values/ScriptValue.h"

namespace nubrio {

class BookIndexTable;
class HostCommand;
class Navigator;
class PageActivity;
class PageForms;
class QueryResult;
class ScriptCompiler;
class ShownPage;
class ViewSurroundings;
struct IndexPosition;

class PageScriptHost final : public ScriptHostSite {
 public:
  PageScriptHost(ViewSurroundings& view,
                 ShownPage& shown,
                 PageActivity& activity,
                 Navigator& navigator,
                 PageForms& forms);
  // The view releases the global scope (ReleaseGlobal) while its heap is
  // still there.
  ~PageScriptHost() override;
  PageScriptHost(const PageScriptHost&) = delete;
  PageScriptHost& operator=(const PageScriptHost&) = delete;

  ScriptErrorCode ResolveMember(const ScriptName& name, MemberRef& reference, bool create) override;
  ScriptErrorCode CallMethod(const MemberRef& reference, std::uint32_t argumentCount, ScriptValueStack& stack,
                             ScriptValue& result) override;
  ScriptErrorCode SetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue value) override;
  ScriptErrorCode GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                           std::uint32_t wantedTag) override;
  [[nodiscard]] Document* GetCurrentDocument() override;

  // A widget's event script run in the page's scope, within the page
  // scripts' instruction budget; the result's text goes to result when
  // given.
  [[nodiscard]] bool RunWidgetEvent(ScriptObject* source, const StringSlice& script, StringSlice* result);
  [[nodiscard]] bool RunHostCommand(const HostCommand& command, ScriptValue* result);

  // The top-level document closes: its scripts' variables go, and the next
  // script starts a fresh global scope.
  void LeaveDocument();
  void ReleaseGlobal();

  // The page scripts' "__global_recordset": the result (or every entry of
  // the table) standing at the entry, replacing the binding before; false
  // when the page's scripts cannot be reached or memory runs out.
  [[nodiscard]] bool BindGlobalRecordSet(BookIndexTable& table, QueryResult* result,
                                         const IndexPosition& position);
  // The binding made last, bound again (a fresh global scope lost it).
  [[nodiscard]] bool RebindGlobalRecordSet();

 private:
  // The host of the controller's current view, which every host object
  // stands for.
  [[nodiscard]] PageScriptHost& Target();
  [[nodiscard]] bool EnsureGlobal();
  // Whether the command is a note that the caps of the view's side file
  // refused.
  [[nodiscard]] bool IsNoteOverCap(const HostCommand& command) const;

  ViewSurroundings& m_view;
  ShownPage& m_shown;
  PageActivity& m_activity;
  Navigator& m_navigator;
  PageForms& m_forms;
  std::unique_ptr<ScriptCompiler> m_engine;
  ScriptValue m_global;
  bool m_globalStale = false;
  // Widget scripts of this host that run now (a script may navigate and
  // run another).
  std::uint32_t m_scriptDepth = 0;
  // The entry "__global_recordset" stood at last.
  RefPtr<BookIndexTable> m_globalRecordTable;
  RefPtr<QueryResult> m_globalRecordResult;
  std::uint32_t m_globalRecordOrdinal = 0;
};

}  // namespace nubrio
