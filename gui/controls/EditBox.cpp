/*
 * Wraps a native Win32 control and turns the keys that should leave it into key events for a view.
 * An edit control is subclassed on creation: its user data holds the box, and EditProc runs ahead
 * of the original window procedure, which still gets what the box does not consume. Key presses
 * pass from EditProc through OnKeyDown to Send, which calls the target, while text changes arrive
 * by the parent's WM_COMMAND in OnParentCommand. Combo boxes and statics are not subclassed, so
 * they send no keys.
 */
#include "gui/controls/EditBox.h"

#include "gui/dialog/ControlTexts.h"
#include "gui/dialog/UiFonts.h"
#include "gui/surface/DrawingSurface.h"
#include "gui/surface/FontCache.h"
#include "gui/view/KeyEvent.h"
#include "gui/view/View.h"
#include "platform/ctl/Controls.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Win.h"

namespace nubrio {

using namespace platform;

namespace {

// The key codes the box sends.
constexpr std::uint32_t kForward = 4;
constexpr std::uint32_t kNextPage = 11;
constexpr std::uint32_t kBack = 12;
constexpr std::uint32_t kWheelDown = 15;
constexpr std::uint32_t kWheelUp = 16;
constexpr std::uint32_t kEnter = 23;
constexpr std::uint32_t kTextChanged = 25;
constexpr std::uint32_t kCarryOut = 26;
// These two match ItemListControl's kKeyNext and kKeyPrevious, so a change here must be made there
// too.
constexpr std::uint32_t kNextField = 1035;
constexpr std::uint32_t kPreviousField = 1036;
// The actions that come with kCarryOut.
constexpr std::uint32_t kSubmitAction = 55;
// Travels in the event's action field, so it does not clash with kEnter, which is also 23 but a
// key code.
constexpr std::uint32_t kEscapeAction = 23;

constexpr DWORD kEditStyle = 0x50810080;
constexpr DWORD kComboStyle = 0x50000003;
constexpr DWORD kStaticStyle = 0x50000000;

}  // namespace

EditBox::~EditBox() { Destroy(); }

void EditBox::Create(int id, int kind, const int rect[4], DrawingSurface* owner, View* keyTarget) {
  const WCHAR* className = kind == kEdit ? WC_EDIT : kind == kComboBox ? WC_COMBOBOX : kind == kStatic ? WC_STATIC : nullptr;
  if (className == nullptr || owner == nullptr || rect == nullptr) {
    return;
  }
  // Runs only after the arguments are checked, so a refused call leaves the present control as it
  // was.
  Destroy();
  m_id = id;
  m_owner = owner;
  m_target = keyTarget;
  std::copy(rect, rect + 4, m_rect);
  const DWORD style = kind == kEdit ? kEditStyle : kind == kComboBox ? kComboStyle : kStaticStyle;
  m_window = CreateWindowExW(0, className, u"", style, rect[0], rect[1], rect[2], rect[3], owner->GetWindowHandle(),
                             reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
  if (m_window == nullptr) {
    return;
  }
  SetFocus(m_window);
  m_inputContext.Attach(this, m_window);
  if (kind == kEdit) {
    // The user data must be set before the procedure is swapped, because EditProc finds its box
    // there and hands messages to DefWindowProcW while it is null.
    SetWindowLongW(m_window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_original = reinterpret_cast<WNDPROC>(SetWindowLongW(m_window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&EditProc)));
    // Bounds what the user can enter; EM_LIMITTEXT does not cut text that the program sets.
    SendMessageW(m_window, EM_LIMITTEXT, kMaxCharacters, 0);
  }
}

void EditBox::SetText(const TextString& text) {
  if (m_window == nullptr) {
    return;
  }
  SetItemTextString(GetParent(m_window), m_id, text);
  // An empty selection at the end puts the caret after the text: four characters give 4 and 4. The
  // next Right key then leaves the field at once.
  const LRESULT length = GetWindowTextLengthW(m_window);
  SendMessageW(m_window, EM_SETSEL, static_cast<WPARAM>(length), length);
}

void EditBox::GetText(TextString& out) const {
  if (m_window == nullptr) {
    out.Clear();
    return;
  }
  GetItemTextString(GetParent(m_window), m_id, out);
}

void EditBox::SetFont(int fontIndex) {
  if (m_window == nullptr || m_owner == nullptr || m_owner->GetFontTable() == nullptr) {
    return;
  }
  if (m_font != nullptr) {
    DeleteObject(m_font);
    m_font = nullptr;
  }
  const FontCacheEntry* entry = m_owner->GetFontTable()->At(static_cast<std::uint32_t>(fontIndex));
  if (entry == nullptr) {
    return;
  }
  TextString face;
  face.AssignWide(entry->name);
  // A box 24 pixels high gives 4 - 24 = -20, that is, a size of 20 with a minus sign.
  m_font = CreateFontFromName(face, 4 - m_rect[3], 0, 0, 0);
  // The control does not take ownership of the font, so m_font must be kept and deleted here or in
  // Destroy.
  SendMessageW(m_window, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), 1);
}

void EditBox::Show(bool show) {
  if (m_window == nullptr) {
    return;
  }
  if (show) {
    MoveWindow(m_window, m_rect[0], m_rect[1], m_rect[2], m_rect[3], TRUE);
    InvalidateRect(m_window, nullptr, TRUE);
    EnableWindow(m_window, TRUE);
    // Comes after EnableWindow because a disabled window cannot take the focus.
    SetFocus(m_window);
    SendMessageW(m_window, WM_SETREDRAW, 1, 0);
    return;
  }
  SendMessageW(m_window, WM_SETREDRAW, 0, 0);
  HWND parent = GetParent(m_window);
  // The focus goes to the parent first, since disabling a window does not take the keyboard focus
  // away from it.
  SetFocus(parent);
  EnableWindow(m_window, FALSE);
  MoveWindow(m_window, -1000, -1000, m_rect[2], m_rect[3], FALSE);
  // Drops the parent's whole pending update region, so hiding the box causes no WM_PAINT by
  // itself.
  ValidateRect(parent, nullptr);
}

void EditBox::Destroy() {
  m_inputContext.Attach(nullptr, nullptr);
  if (m_font != nullptr) {
    DeleteObject(m_font);
    m_font = nullptr;
  }
  // The parent may already have destroyed its children, which leaves a stale handle here. m_window
  // is cleared only afterwards, so that EditProc still knows the box and passes the closing
  // messages to the original procedure.
  if (m_window != nullptr && IsWindow(m_window)) {
    DestroyWindow(m_window);
  }
  m_window = nullptr;
}

bool EditBox::OnParentCommand(WPARAM wParam, HWND sender) {
  if (sender == nullptr || sender != m_window || HIWORD(wParam) != EN_CHANGE ||
      SendMessageW(sender, kIdentify, 0, 0) != kIdentification) {
    return false;
  }
  if (m_target != nullptr) {
    KeyEvent key;
    key.flags = KeyEvent::kTextChangedFlag;
    key.code = kTextChanged;
    key.character = kTextChangedNotice;
    (void)m_target->HandleKey(key);
  }
  return true;
}

EditBox* EditBox::FromWindow(HWND sender) {
  // The user data is read only after the exact answer, as another window may keep something else
  // there. Only subclassed edit controls give that answer, so combo boxes and statics yield null.
  if (sender == nullptr || !IsWindow(sender) || SendMessageW(sender, kIdentify, 0, 0) != kIdentification) {
    return nullptr;
  }
  return reinterpret_cast<EditBox*>(GetWindowLongW(sender, GWL_USERDATA));
}

bool EditBox::Send(std::uint32_t code, std::uint32_t action, std::uint16_t character) {
  if (m_target == nullptr) {
    return false;
  }
  KeyEvent key;
  key.code = code;
  key.action = action;
  key.character = character;
  return m_target->HandleKey(key);
}

LRESULT EditBox::OnKeyDown(WPARAM key, LPARAM lParam) {
  DWORD start = 0;
  DWORD end = 0;
  switch (key) {
    case VK_LEFT:
      SendMessageW(m_window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
      // Left leaves the field only with the caret before the first character and nothing selected.
      // Otherwise, or without a target, the edit control moves its own caret.
      if (m_target == nullptr || start != 0 || end != 0) {
        break;
      }
      Send(kBack, KeyEvent::kNoAction, 0);
      return 0;
    case VK_RIGHT: {
      SendMessageW(m_window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
      const auto length = static_cast<DWORD>(GetWindowTextLengthW(m_window));
      // With five characters, only a start and end of 5 leave the field; a selection from 0 to 5
      // stays with the edit control.
      if (m_target == nullptr || start != length || end != length) {
        break;
      }
      Send(kForward, KeyEvent::kNoAction, 0);
      return 0;
    }
    case VK_UP: Send(kPreviousField, KeyEvent::kNoAction, 0); return 0;
    case VK_DOWN: Send(kNextField, KeyEvent::kNoAction, 0); return 0;
    case VK_PRIOR: Send(kBack, KeyEvent::kNoAction, 0); return 0;
    case VK_NEXT: Send(kNextPage, KeyEvent::kNoAction, 0); return 0;
    case VK_TAB:
      Send((GetKeyState(VK_SHIFT) & 0x8000) != 0 ? kPreviousField : kNextField, KeyEvent::kNoAction, 0);
      return 0;
    case VK_RETURN:
      // The box may go while the target handles the key.
      if (!Send(kEnter, KeyEvent::kNoAction, 0)) {
        // This uses the box again, so a target that destroys the box on Enter must return true.
        Send(kCarryOut, kSubmitAction, 0);
      }
      return 0;
    case VK_ESCAPE: Send(kCarryOut, kEscapeAction, 0); return 0;
    default: break;
  }
  return CallWindowProcW(m_original, m_window, WM_KEYDOWN, key, lParam);
}

LRESULT EditBox::EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* box = reinterpret_cast<EditBox*>(GetWindowLongW(window, GWL_USERDATA));
  if (box == nullptr || box->m_window != window) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  switch (message) {
    case WM_CHAR:
      // Tab, Enter and Escape were already handled as WM_KEYDOWN; their characters (9, 13, 27) are
      // dropped so that the edit control does not beep at them.
      if (wParam == 9 || wParam == 13 || wParam == 27 || wParam == 6) {
        return 0;
      }
      break;
    case WM_MOUSEWHEEL:
      // Each message sends one event whatever the size of its delta. The signed cast matters: -120
      // arrives as the word 65416, which would otherwise count as up.
      if (box->m_target != nullptr) {
        // Up (a positive delta) and down by the delta's sign.
        box->Send(static_cast<int16_t>(HIWORD(wParam)) > 0 ? kWheelUp : kWheelDown, KeyEvent::kNoAction, 0);
      }
      return 0;
    case kIdentify: return kIdentification;
    case WM_KEYDOWN: return box->OnKeyDown(wParam, lParam);
    default: break;
  }
  return CallWindowProcW(box->m_original, window, message, wParam, lParam);
}

}  // namespace nubrio
