/*
 * Runs a page's scripts for the form command and prints what the page asks of its host:
 * navigations, messages and script errors. One heap, one compiler and one global value, set up in
 * the constructor, are shared by the scripts of a page. Names go through the site, which answers
 * "document" with the form set. If the built-ins cannot be installed, Ready is false and no script
 * runs.
 */
#include "tools/nubrio-tool/FormPageOwner.h"

#include <string>

#include "core/encoding/LanguageTable.h"
#include "gui/view/Theme.h"
#include "layout/flow/Paginator.h"
#include "platform/backend/Utf8.h"
#include "script/exec/ScriptBuiltins.h"
#include "script/exec/ScriptExecutor.h"
#include "script/objects/ScriptScopeChain.h"
#include "script/program/ScriptProgram.h"

namespace nubrio::tool {
namespace {

// The reader's colours the controls use: the button face and label, the
// field background and the selection.
class FormTheme final : public Theme {
 public:
  [[nodiscard]] RgbColor GetColor(std::uint32_t id) const override {
    switch (id) {
      case 21:
        return RgbColor{0xC0C0C0};
      case 22:
      case 38:
        return RgbColor{0x000000};
      case 39:
        return RgbColor{0xC56A31};
      default:
        return RgbColor{0xFFFFFF};
    }
  }
  [[nodiscard]] std::int32_t GetMetric(std::uint32_t /*id*/) const override { return 0; }
};

}  // namespace

std::uint32_t FormPageViewOwner::GetDocumentLength() { return m_paginator.GetSourceLength(); }

Rect FormPageViewOwner::GetPageRect() { return m_paginator.Geometry().GetPageRect(); }

ScriptErrorCode FormScriptSite::ResolveMember(const ScriptName& name, MemberRef& reference, bool create) {
  // Catches "document" only when the reference names the site itself; other lookups go to the base
  // class.
  if (reference.NamesObjectItself() && name.View() == u"document") {
    reference.object = &m_forms;
    reference.index = MemberRef::kNoIndex;
    reference.code = 0;
    return ScriptErrorCode::kNone;
  }
  return ScriptHostSite::ResolveMember(name, reference, create);
}

FormPageOwner::FormPageOwner(std::ostream& out, PageFormSet& forms) : m_out(out), m_site(forms) {
  m_ready = !IsError(ScriptInstallBuiltins(m_engine, m_heap, m_global, &m_site));
}

// The heap still exists here, because members are destroyed after this body.
FormPageOwner::~FormPageOwner() { m_heap.Release(m_global); }

// False covers a failed set-up, a compile error, a runtime error and a value that cannot be turned
// into text. An empty value still counts as success and leaves the caller's result untouched.
// thisObject, if given, joins the scope chain after the site.
bool FormPageOwner::RunFormScript(ScriptObject* thisObject, const StringSlice& script, const Point* /*point*/,
                                  StringSlice* result) {
  ScriptProgramRef program(ScriptProgram::Create());
  if (!m_ready || !program) {
    return false;
  }
  ScriptScopeChain scope(m_heap);
  if (IsError(scope.PushObject(&m_site, true)) ||
      (thisObject != nullptr && IsError(scope.PushObject(thisObject, false)))) {
    return false;
  }
  ScriptCompileError error;
  if (!m_engine.CompileText(script, *program.Get(), error)) {
    m_out << "script error: cannot parse\n";
    return false;
  }
  ScriptValue value;
  const ScriptErrorReport report =
      ScriptExecutor::RunProgram(m_engine, *program.Get(), scope, m_heap, m_global, nullptr, &value);
  bool ok = report.code == 0;
  if (!ok) {
    m_out << "script error " << report.code << '\n';
  }
  if (ok && result != nullptr && !value.IsEmpty() && IsError(m_heap.ToText(value, *result))) {
    ok = false;
  }
  // Reached after success and failure of the run alike; the returns above leave before value is
  // made.
  m_heap.Release(value);
  scope.Clear();
  return ok;
}

bool FormPageOwner::NavigateTo(const StringSlice& url) {
  m_out << "navigate \"" << platform::Utf16ToUtf8(url.View()) << "\"\n";
  return true;
}

void FormPageOwner::ShowFormMessage(std::uint32_t /*titleId*/, std::uint32_t textId) {
  if (m_beforeMessage) {
    m_beforeMessage();
  }
  const char16_t* text = GetStringResource(textId);
  m_out << "message " << textId << " \"" << (text != nullptr ? platform::Utf16ToUtf8(text) : std::string()) << "\"\n";
}

const Theme* FormPageOwner::GetTheme() {
  // Static, so the pointer handed out stays valid after the call.
  static const FormTheme theme;
  return &theme;
}

}  // namespace nubrio::tool
