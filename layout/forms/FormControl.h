#pragma once

// The base of every control a page form makes (push button, check box,
// text input, hidden or stored field, list). A control is three things at
// once: an object of the page's flow that the layout measures, places and
// draws; a script object that scripts reach as a member of its form; and,
// except for a stored field, a view of the page view that takes the pen,
// keys and the focus. It is counted: the flows that hold it share it, and
// a script value that holds it keeps it alive. It is made again for every
// layout of its page and hands its value back to its form's field when it
// goes.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/geometry/Rect.h"
#include "gui/image/InlineDrawable.h"
#include "gui/view/View.h"
#include "script/objects/ScriptObject.h"

namespace nubrio {

class FormControl;
class PageForm;
struct KeyEvent;

// Field kinds; a book's forms table records the same numbers.
enum class FormFieldKind : std::uint32_t {
  kNone = 0,
  kText = 2,
  kCheckBox = 4,
  kHidden = 7,
  kList = 12,
  kButton = 14,
};

// Control events and the handler attributes that script them.
enum class ControlEvent : std::uint32_t {
  kChange = 0,    // ONCHANGE
  kClick = 1,     // ONCLICK, and the SUBMIT and RESET scripts
  kEdited = 2,    // the text was edited
  kLoad = 4,      // ONLOAD
  kCancel = 5,    // a drop-down list closed without a choice
  kReleased = 6,  // the pen came up
  // A script set a list part's choice: its combo shows it.
  kSelectionSet = 7
};

// Hears a control's events in place of its scripts (the check box hears
// its inner button so).
class FormEventHandler {
 public:
  virtual ~FormEventHandler() = default;
  virtual void HandleEvent(FormControl& control, ControlEvent event) = 0;
};

class FormControl : public InlineDrawable, public ScriptObject {
 public:
  FormControl() = default;

  // The size of the control and where its baseline stands above its
  // bottom; false when it cannot be measured.
  [[nodiscard]] virtual bool MeasureControl(Size& size, std::int32_t& baseline) = 0;
  [[nodiscard]] bool GetNaturalSize(Size& size, bool& widthKnown, bool& heightKnown) override;
  // The font of the element's text.
  virtual void SetFont(std::int8_t size, std::uint8_t face);
  // The surface the control measures its text on (not owned).
  virtual void SetSurface(DrawingSurface* surface) { m_surface = surface; }
  [[nodiscard]] DrawingSurface* GetSurface() const { return m_surface; }
  void PlaceAt(const Rect& rect) override { m_placement = rect; }
  [[nodiscard]] const Rect& GetPlacement() const { return m_placement; }
  [[nodiscard]] bool GetFocusKey(std::int32_t& group, std::int32_t& order) override;
  // The control's view shows while its page does.
  void ShowOnPage(bool shown) override;

  [[nodiscard]] virtual FormFieldKind GetFieldKind() { return FormFieldKind::kNone; }
  // Whether the value is sent.
  [[nodiscard]] virtual bool IsSuccessful() = 0;
  [[nodiscard]] virtual bool GetSubmitValue(std::u16string& /*out*/) { return false; }
  [[nodiscard]] virtual bool HasSendableValue() = 0;
  virtual void SetReadOnly(bool /*readOnly*/) {}
  virtual void SetEnabled(bool /*enabled*/) {}
  // The value in the control's text form (what the form's field keeps).
  virtual bool SetValueText(std::u16string_view text) = 0;
  [[nodiscard]] virtual bool GetValueText(std::u16string& out) = 0;
  // The text shown, for copying; false when it may not be given.
  [[nodiscard]] virtual bool GetPlainText(std::u16string& /*out*/) { return false; }

  // Replaces the script of the event, else adds one.
  void AddHandler(ControlEvent event, std::u16string_view script);
  [[nodiscard]] const std::u16string* FindHandler(ControlEvent event) const;
  // The handler object hears it, else the form runs its script.
  virtual void RaiseEvent(ControlEvent event);

  void Attach(PageForm* form, std::int32_t fieldId, std::int32_t pass);
  // Hands the value back to the form's field; every control's destructor
  // calls it first.
  void DetachFromForm();
  [[nodiscard]] PageForm* GetForm() const { return m_form; }
  [[nodiscard]] std::int32_t GetFieldId() const { return m_fieldId; }
  void SetHandlerObject(FormEventHandler* handler) { m_handler = handler; }
  void SetFocusOrder(bool ordered) { m_focusOrder = ordered; }
  [[nodiscard]] bool HasFocusOrder() const { return m_focusOrder; }
  void SetTabIndex(std::int32_t index) { m_tabIndex = index; }
  // The control that took this one's place: the script values that hold
  // this one hold it from now on.
  void SetSuccessor(FormControl* successor);
  [[nodiscard]] FormControl* GetSuccessor() const { return m_successor; }
  [[nodiscard]] bool SubmitIfAuto();
  // Sends the form as its SUBMIT button would when it has one (the
  // button's script runs with this control as its object); false when
  // there is no form or no such button.
  [[nodiscard]] bool SubmitAsButtonWould();
  // Redraws the control now when it shows.
  void Refresh();
  [[nodiscard]] bool IsShown() const { return m_visible; }

  // Script face.
  ScriptErrorCode ResolveMember(const ScriptName& name, MemberRef& reference, bool create) override;
  ScriptErrorCode CallMethod(const MemberRef& reference, std::uint32_t argumentCount, ScriptValueStack& stack,
                             ScriptValue& result) override;
  ScriptErrorCode GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                           std::uint32_t wantedTag) override;
  void Notify(ScriptNotification event, ScriptHeap& heap) override;
  [[nodiscard]] bool IsHeldByScript() const { return m_heldByScript; }

 protected:
  ~FormControl() override;
  // The member is the control's own (code in reference.code).
  [[nodiscard]] bool IsOwnMember(const MemberRef& reference) const {
    return reference.object == this && reference.code != 0;
  }
  // Resolves code as a member of this control.
  ScriptErrorCode BindMember(std::uint32_t code, MemberRef& reference);
  // The script's successor when this control was replaced, else this.
  [[nodiscard]] FormControl& Current();
  void SetShownFlag(bool shown) { m_visible = shown; }
  [[nodiscard]] std::int8_t FontSize() const { return m_fontSize; }
  [[nodiscard]] std::uint8_t FontFace() const { return m_fontFace; }
  void SelectFont(DrawingSurface& surface) const;

 private:
  PageForm* m_form = nullptr;
  FormEventHandler* m_handler = nullptr;
  bool m_visible = false;
  bool m_focusOrder = true;
  std::int32_t m_tabIndex = -1;
  Rect m_placement;
  std::int32_t m_fieldId = -1;
  std::int32_t m_pass = -1;
  std::vector<std::pair<ControlEvent, std::u16string>> m_handlers;
  bool m_heldByScript = false;
  // The heap whose values hold the control, while they do.
  ScriptHeap* m_heap = nullptr;
  FormControl* m_successor = nullptr;
  std::int8_t m_fontSize = 0;
  std::uint8_t m_fontFace = 0;
  DrawingSurface* m_surface = nullptr;
};

// The view through which a control takes the pen, keys and the focus: a
// child of the page view standing on the control's rectangle, shown while
// the control's page is.
class FormControlView : public View {
 public:
  // What the view asks of the control it stands for.
  class Host {
   public:
    virtual ~Host() = default;
    [[nodiscard]] virtual const Rect& ViewRect() = 0;
    virtual void DrawView(DrawingSurface& surface) = 0;
    virtual bool PointerDown(const Point& /*point*/) { return false; }
    virtual bool PointerMove(const Point& /*point*/) { return false; }
    virtual bool PointerUp(const Point& /*point*/) { return false; }
    virtual bool Key(const KeyEvent& /*key*/) { return false; }
    virtual void FocusChanged(bool /*gained*/) {}
    virtual void VisibilityChanged(bool /*visible*/) {}
  };

  explicit FormControlView(Host& host) : m_host(host) {}

  [[nodiscard]] bool HasVisibility() override { return true; }
  bool SetVisible(bool visible) override;
  [[nodiscard]] bool IsVisible() override { return m_visible; }
  [[nodiscard]] bool AcceptsPointer(const Point& point) override;
  bool OnPointerDown(const Point& point) override { return m_visible && m_host.PointerDown(point); }
  bool OnPointerMove(bool /*buttonDown*/, const Point& point) override { return m_host.PointerMove(point); }
  bool OnPointerUp(const Point& point) override { return m_host.PointerUp(point); }
  bool HandleKey(const KeyEvent& key) override { return m_host.Key(key); }
  void Draw(const Rect* dirty) override;
  void OnFocusChanged(bool gained) override { m_host.FocusChanged(gained); }
  Rect& Arrange(Rect& out, const Rect& available) override {
    out = available;
    return out;
  }
  [[nodiscard]] bool Intersects(const Rect& rect) override { return m_host.ViewRect().Intersects(rect); }
  [[nodiscard]] std::int32_t GetDepth() override { return 0; }
  // Draws the control at once, inside an update of the surface.
  void Redraw();

 private:
  Host& m_host;
  bool m_visible = false;
};

}  // namespace nubrio
