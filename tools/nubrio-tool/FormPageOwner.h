#pragma once

// What the form command's page stands in: a page view owner over one laid
// out document, and a form owner that runs page scripts with "document"
// reaching the form set, prints navigations and messages and stores forms
// in a log database.

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>

#include "layout/forms/FormOwner.h"
#include "layout/forms/PageFormSet.h"
#include "layout/view/PageViewOwner.h"
#include "script/compiler/ScriptCompiler.h"
#include "script/host/ScriptHostSite.h"
#include "script/values/ScriptHeap.h"

namespace nubrio {
class Paginator;
class DrawingSurface;
}  // namespace nubrio

namespace nubrio::tool {

class FormPageViewOwner final : public PageViewOwner {
 public:
  explicit FormPageViewOwner(Paginator& paginator) : m_paginator(paginator) {}

  [[nodiscard]] Paginator* GetPaginator() override { return &m_paginator; }
  [[nodiscard]] bool HasDocument() override { return true; }
  [[nodiscard]] std::uint32_t GetDocumentLength() override;
  [[nodiscard]] Rect GetPageRect() override;
  void ActivateArea(ClickArea& /*area*/, const Point& /*point*/) override {}
  void Invalidate() override {}
  void GoToFirstPage() override {}
  void GoToLastPage() override {}
  void GoTo(std::uint32_t /*mode*/, std::uint32_t /*position*/) override {}

 private:
  Paginator& m_paginator;
};

// The scripts' global object: "document" is the form set.
class FormScriptSite final : public ScriptHostSite {
 public:
  explicit FormScriptSite(PageFormSet& forms) : m_forms(forms) {}
  ScriptErrorCode ResolveMember(const ScriptName& name, MemberRef& reference, bool create) override;

 private:
  PageFormSet& m_forms;
};

class FormPageOwner final : public FormOwner {
 public:
  FormPageOwner(std::ostream& out, PageFormSet& forms);
  ~FormPageOwner() override;

  [[nodiscard]] bool Ready() const { return m_ready; }
  [[nodiscard]] bool RunFormScript(ScriptObject* thisObject, const StringSlice& script, const Point* point,
                                   StringSlice* result) override;
  [[nodiscard]] bool NavigateTo(const StringSlice& url) override;
  void ShowFormMessage(std::uint32_t titleId, std::uint32_t textId) override;
  [[nodiscard]] const Theme* GetTheme() override;
  // Runs before a message is printed (the stored form is printed first).
  void SetBeforeMessage(std::function<void()> before) { m_beforeMessage = std::move(before); }

 private:
  std::ostream& m_out;
  ScriptHeap m_heap;
  ScriptCompiler m_engine;
  FormScriptSite m_site;
  ScriptValue m_global;
  bool m_ready = false;
  std::function<void()> m_beforeMessage;
};

}  // namespace nubrio::tool
