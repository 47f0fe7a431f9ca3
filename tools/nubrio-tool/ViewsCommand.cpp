// nubrio-tool views: a small view tree on a drawing surface, driven by an
// events file, printing what each view hears. It shows the tree's routing
// rules at work: pointer priority, capture, focus scopes, modal popups.
#include <memory>
#include <ostream>
#include <string>

#include "gui/surface/DrawingSurface.h"
#include "gui/surface/FontCache.h"
#include "gui/view/KeyEvent.h"
#include "gui/view/PopupView.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/backend/SdlBackend.h"
#include "platform/win/Messages.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/WindowData.h"
#include "platform/win/WindowLifetime.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

using namespace platform;

constexpr int kScreenWidth = 240;
constexpr int kScreenHeight = 320;

// Answers every face number with the same entry, so the surface gets one font whatever face it
// asks for.
class SingleFaceTable final : public FontCache {
 public:
  SingleFaceTable() {
    const std::u16string name = u"DejaVu Sans";
    name.copy(m_entry.name, name.size());
  }
  [[nodiscard]] const FontCacheEntry* At(std::uint32_t /*face*/) const override { return &m_entry; }

 private:
  FontCacheEntry m_entry;
};

// What a demo view does on the pointer.
enum class Role { kPlain, kTakesFocus, kButton, kCloser };

// A fixed rectangle that prints the events it hears and reacts by its role. Hit testing and
// drawing both use m_rect, which stays as constructed.
class DemoView final : public View {
 public:
  DemoView(std::ostream& out, std::string name, const Rect& rect, std::int32_t priority, Role role,
           RgbColor color)
      : m_out(out), m_name(std::move(name)), m_rect(rect), m_priority(priority), m_role(role), m_color(color) {}

  // The popup is borrowed. A button opens it and a closer closes it; while it is null, both just
  // print.
  void SetPopup(PopupView* popup) { m_popup = popup; }
  [[nodiscard]] int Draws() const { return m_draws; }
  [[nodiscard]] const std::string& Name() const { return m_name; }

  [[nodiscard]] bool AcceptsPointer(const Point& point) override { return m_rect.ContainsPoint(point); }
  // B lies inside P, so both accept a point such as 30,30. Their priorities, 0 for B and -128 for
  // P, are what tells them apart.
  [[nodiscard]] std::int32_t GetPointerPriority() override { return m_priority; }
  [[nodiscard]] std::int32_t GetDepth() override { return 0; }
  // Takes whatever space is offered and marks the view arranged; m_rect is left alone, so the
  // layout does not move the view.
  Rect& Arrange(Rect& out, const Rect& available) override {
    SetArranged(true);
    out = available;
    return out;
  }
  [[nodiscard]] bool Intersects(const Rect& rect) override { return m_rect.Intersects(rect); }

  bool OnPointerDown(const Point& point) override {
    // Printed before capture and focus change, so the down line stands ahead of any focus lines
    // that SetFocus brings about.
    Print("down", point);
    if (m_role == Role::kButton) {
      CapturePointer(false);
    }
    if (m_role == Role::kButton || m_role == Role::kTakesFocus) {
      SetFocus();
    }
    return true;
  }
  bool OnPointerMove(bool /*buttonDown*/, const Point& point) override {
    Print("move", point);
    return true;
  }
  bool OnPointerUp(const Point& point) override {
    Print("up", point);
    if (m_role == Role::kButton) {
      // Capture taken on the press is given back on each release, inside or outside. The popup
      // opens only for a release inside: a press at 30,30 let go at 200,200 prints both events and
      // leaves the popup shut.
      ReleasePointer(0);
      if (m_rect.ContainsPoint(point) && m_popup != nullptr) {
        m_popup->SetOpen(true);
      }
    } else if (m_role == Role::kCloser && m_popup != nullptr) {
      m_popup->SetOpen(false);
    }
    return true;
  }
  void OnFocusChanged(bool gained) override {
    if (m_printing) {
      m_out << m_name << " focus " << (gained ? 1 : 0) << '\n';
    }
  }
  // Taking the tree down at the end moves the focus too; that is not shown.
  void StopPrinting() { m_printing = false; }
  bool HandleKey(const KeyEvent& key) override {
    // Only C consumes keys; the other views decline them, which lets a script show both handled
    // and unhandled keys.
    if (m_name != "C") {
      return false;
    }
    m_out << "C key " << key.code << '\n';
    return true;
  }
  void Draw(const Rect* /*dirty*/) override {
    // Counts calls to Draw, including those where BeginUpdate yields no surface to paint on.
    ++m_draws;
    DrawingSurface* surface = BeginUpdate(false);
    if (surface != nullptr) {
      surface->SetForeColor(RgbColor{0});
      surface->SetBackColor(m_color);
      surface->DrawRect(m_rect, true);
    }
    // Runs on the null path too, so each BeginUpdate has its EndUpdate.
    EndUpdate();
  }

 private:
  void Print(const char* what, const Point& point) {
    m_out << m_name << ' ' << what << ' ' << point.x << ',' << point.y << '\n';
  }

  std::ostream& m_out;
  std::string m_name;
  Rect m_rect;
  std::int32_t m_priority;
  Role m_role;
  RgbColor m_color;
  PopupView* m_popup = nullptr;
  int m_draws = 0;
  bool m_printing = true;
};

// Reports the popup's opening and closing under the name M, in the same output as the views'
// lines, so their order can be read off.
class DemoPopup final : public PopupView {
 public:
  DemoPopup(ContainerView* host, std::ostream& out) : PopupView(host, false, false), m_out(out) {}

 protected:
  void OnOpened() override { m_out << "M open\n"; }
  void OnClosing() override { m_out << "M closed\n"; }

 private:
  std::ostream& m_out;
};

// What the window procedure needs but cannot receive through its parameters. The pointers are
// borrowed from RunViews's locals, so they hold only until that function clears the scene.
struct Scene {
  std::ostream* out = nullptr;
  DrawingSurface* surface = nullptr;
  WNDPROC surfaceProcedure = nullptr;
};
Scene g_scene;

// Keys reach the tree by way of the surface, as the reader shell sends
// them: the virtual key is the key event's code.
LRESULT KeyProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A key press ends here and is not passed on to the surface's own procedure. The tree hears it
  // before the result is printed: with C taking key 65, "C key 65" comes ahead of "key 65
  // handled".
  if (message == WM_KEYDOWN && g_scene.surface != nullptr) {
    KeyEvent key;
    key.code = static_cast<std::uint32_t>(wParam);
    bool handled = g_scene.surface->HandleKey(key);
    *g_scene.out << "key " << key.code << (handled ? " handled" : " unhandled") << '\n';
    return 0;
  }
  // All other messages, pointer and paint among them, go to the procedure that was in place before
  // this one.
  return CallWindowProcW(g_scene.surfaceProcedure, window, message, wParam, lParam);
}

// A null result means the reason has already been written to err, so the caller just returns its
// status.
std::unique_ptr<Backend> OpenBackend(bool sdl, std::ostream& err) {
  BackendOptions options;
  options.width = kScreenWidth;
  options.height = kScreenHeight;
  if (!sdl) {
    return std::make_unique<HeadlessBackend>(options);
  }
  std::string error;
  std::unique_ptr<Backend> backend = CreateSdlBackend(options, error);
  if (backend == nullptr) {
    err << "nubrio-tool views: " << error << '\n';
  }
  return backend;
}

int RunViews(ToolInvocation& call) {
  bool sdl = false;
  std::string events;
  for (size_t i = 0; i < call.args.size(); ++i) {
    if (call.args[i] == "--sdl") {
      sdl = true;
    } else if (call.args[i] == "--events" && i + 1 < call.args.size()) {
      // The increment steps over the file name. An "--events" that comes last has no name to take
      // and ends in the usage message.
      events = call.args[++i];
    } else {
      call.err << "usage: nubrio-tool views [--sdl] --events FILE\n";
      return 2;
    }
  }
  EventScript script;
  std::string error;
  // The empty check comes first, so no load is tried without a name. A missing name exits with 2,
  // a file that does not load with 1.
  if (events.empty() || !LoadEventScript(events, script, error)) {
    call.err << "nubrio-tool views: " << (events.empty() ? "no events file" : error) << '\n';
    return events.empty() ? 2 : 1;
  }
  std::unique_ptr<Backend> backend = OpenBackend(sdl, call.err);
  if (backend == nullptr) {
    return 1;
  }
  SingleFaceTable faces;
  // Declared after the font table and before the views, so on any return the views are destroyed
  // first, then the surface, then the table it points to.
  DrawingSurface surface(&faces);
  std::ostream& out = call.out;
  DemoView p(out, "P", Rect{0, 0, 240, 160}, -128, Role::kTakesFocus, RgbColor{0xE0E0E0});
  DemoView b(out, "B", Rect{20, 20, 100, 40}, 0, Role::kButton, RgbColor{0x0000C0});
  DemoView c(out, "C", Rect{20, 200, 100, 40}, -128, Role::kTakesFocus, RgbColor{0x00A000});
  // The popup starts without a host, which SetHost supplies once the surface has its window.
  DemoPopup m(nullptr, out);
  DemoView i(out, "I", Rect{50, 110, 140, 20}, -128, Role::kCloser, RgbColor{0xC0C0C0});
  b.SetPopup(&m);
  i.SetPopup(&m);

  surface.SetTopLevel(true);
  surface.SetTitle(u"views");
  if (!surface.CreateSurfaceWindow(true, nullptr, Rect{0, 0, kScreenWidth, kScreenHeight}, false) ||
      !p.SetParent(&surface) || !b.SetParent(&surface) || !c.SetParent(&surface) || !m.SetHost(&surface) ||
      !i.SetParent(&m)) {
    call.err << "nubrio-tool views: cannot make the view tree\n";
    return 1;
  }
  // The popup spans x 40 to 200 and y 100 to 180. It covers I, overlaps the lower part of P and
  // stays clear of C, which starts at y 200.
  m.PlaceAt(Rect{40, 100, 160, 80}, &surface, true);
  // Filled in before the procedure is installed, because KeyProcedure reads it on every message.
  // SetWindowLongW then returns the previous procedure, to which KeyProcedure forwards.
  g_scene = Scene{&out, &surface, nullptr};
  g_scene.surfaceProcedure =
      reinterpret_cast<WNDPROC>(SetWindowLongW(surface.GetWindowHandle(), GWL_WNDPROC,
                                               reinterpret_cast<LONG_PTR>(&KeyProcedure)));
  surface.SetVisible(true);

  backend->SetScript(script, true);
  MSG msg;
  // The loop runs until WM_QUIT, for which GetMessageW returns 0.
  while (GetMessageW(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  // Read before the views are detached, since taking the tree down moves the focus.
  View* focused = surface.GetFocusedChild();
  // The focused child is matched by address. No focus, or a focused view that is none of these
  // four, prints as "none".
  const DemoView* named = focused == &p ? &p : focused == &b ? &b : focused == &c ? &c : focused == &i ? &i : nullptr;
  out << "focus " << (named != nullptr ? named->Name() : std::string("none")) << '\n';
  out << "draws P=" << p.Draws() << " B=" << b.Draws() << " C=" << c.Draws() << '\n';
  int status = 0;
  // A script error is reported after the focus and draw lines, so the results up to that point are
  // still printed.
  if (!backend->ScriptError().empty()) {
    call.err << "nubrio-tool views: " << backend->ScriptError() << '\n';
    status = 1;
  }
  // The views go before the surface that roots them.
  for (DemoView* view : {&p, &b, &c, &i}) {
    view->StopPrinting();
  }
  i.Detach();
  m.Detach();
  c.Detach();
  b.Detach();
  p.Detach();
  g_scene = Scene{};
  return status;
}

const CommandRegistrar kViews{{"views", "[--sdl] --events FILE",
                               "a view tree on a drawing surface: prints pointer, focus and key routing",
                               &RunViews}};

}  // namespace
}  // namespace nubrio::tool
