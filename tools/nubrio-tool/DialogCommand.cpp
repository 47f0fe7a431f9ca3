// nubrio-tool dialog: a dialog of the demo set (or, with --sheet, pages of
// it as one property sheet) run through the toolkit's dialog framework and
// played by an events file. It prints what the dialog hears (init,
// setactive, ok with the page's check box) and how it ended.
#include <ostream>
#include <string>
#include <vector>

#include "gui/dialog/Dialog.h"
#include "gui/dialog/DialogPage.h"
#include "tools/nubrio-tool/NativeScene.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

constexpr const char* kUsage = "N | --sheet N,M,...";
// The demo dialog's combo box and its texts.
constexpr int kDemoCombo = 1003;
constexpr const char16_t* kDemoChoices[] = {u"One", u"Two", u"Three"};
// Each demo page holds one check box: 2001 on page 9002, 2002 on 9003.
constexpr int kFirstPage = 9002;
constexpr int kFirstPageCheck = 2001;

class DemoDialog final : public Dialog {
 public:
  DemoDialog(std::uint16_t templateId, std::ostream& out) : m_out(out) {
    m_templateId = templateId;
    m_titleId = templateId;
  }

 protected:
  void OnInitDialog() override {
    m_out << "init " << m_templateId << '\n';
    if (GetItem(kDemoCombo) != nullptr) {
      for (const char16_t* choice : kDemoChoices) {
        ComboAddString(kDemoCombo, choice);
      }
      ComboSetSelection(kDemoCombo, 0);
    }
  }
  bool OnOK() override {
    m_out << "ok " << m_templateId << '\n';
    return true;
  }

 private:
  std::ostream& m_out;
};

class DemoPage final : public DialogPage {
 public:
  DemoPage(std::uint16_t templateId, std::ostream& out) : m_out(out) {
    m_templateId = templateId;
    m_titleId = templateId;
  }

 protected:
  void OnInitDialog() override { m_out << "init " << m_templateId << '\n'; }
  void OnSetActive() override { m_out << "setactive " << m_templateId << '\n'; }
  bool OnOK() override {
    m_out << "ok " << m_templateId << " check=" << (IsItemChecked(kFirstPageCheck + m_templateId - kFirstPage) ? 1 : 0)
          << '\n';
    return true;
  }

 private:
  std::ostream& m_out;
};

bool ParseIds(const std::string& text, std::vector<std::uint16_t>& ids) {
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find(',', start), text.size());
    std::uint64_t id = 0;
    if (!ParseCount(std::string_view(text).substr(start, end - start), 0xFFFF, id) || id == 0) {
      return false;
    }
    ids.push_back(static_cast<std::uint16_t>(id));
    start = end + 1;
  }
  return !ids.empty();
}

int RunDialog(ToolInvocation& call) {
  NativeScene native(call, "dialog", kUsage);
  ControlScene& scene = native.Scene();
  std::vector<std::string> own;
  if (!scene.TakeOptions(own)) {
    return 2;
  }
  const bool sheet = own.size() == 2 && own[0] == "--sheet";
  std::vector<std::uint16_t> ids;
  if (!(sheet || own.size() == 1) || !ParseIds(own.back(), ids) || (!sheet && ids.size() != 1)) {
    return scene.Usage();
  }
  if (int status = scene.Open(); status != 0) {
    return status;
  }
  scene.Start(nullptr);
  bool result = false;
  if (sheet) {
    DialogPageList pages;
    for (std::uint16_t id : ids) {
      pages.Add(new DemoPage(id, native.Out()));
    }
    result = pages.Run(native.Window(), &native.Frame(), false);
    pages.DeleteAll();
  } else {
    DemoDialog dialog(ids.front(), native.Out());
    result = dialog.Run(native.Window(), &native.Frame(), false);
  }
  native.Out() << "result " << (result ? "true" : "false") << '\n';
  return scene.Finish();
}

const CommandRegistrar kDialog{
    {"dialog", "N | --sheet N,M,... [--size WxH] [--dpi N] [--sdl] [--font dejavu] --events FILE",
     "a dialog (or sheet pages) of the demo set played by an events file; prints what it hears and its result",
     &RunDialog}};

}  // namespace
}  // namespace nubrio::tool
