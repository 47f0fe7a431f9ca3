// `print dialog`: the front dialog's controls as one line each.

#include <ostream>
#include <string>

#include "platform/AsciiCase.h"
#include "platform/backend/Utf8.h"
#include "platform/ctl/ControlSupport.h"
#include "platform/ctl/Dialogs.h"
#include "platform/ctl/ListView.h"

namespace nubrio::platform {

namespace {

// Writes the front dialog as text, a header line and then a line for each control.
// PrintFrontDialog finds the dialog and the child that holds the focus, then PrintControls walks
// the children and descends into nested dialogs. For each control, Report picks the kind from the
// window class and asks the control for its state by messages, filling a ControlReport whose
// negative defaults mark what does not apply.
struct ControlReport {
  const char* kind = "control";
  std::u16string text;
  // Stays -1 for a control without a check state, and PrintControls then leaves out " check=".
  long check = -1;
  // -2 means that the control has no selection or position to show. -1 is a real answer, nothing
  // selected, and is printed as " sel=-1".
  long selection = -2;
};

std::string Quoted(std::u16string_view text) {
  std::string line;
  // Escaping byte by byte is sound in UTF-8, as the bytes of a multi-byte character are all 0x80
  // or above and cannot match a case here. The escapes keep each control on one line, so a label
  // with a line break prints as \n.
  for (char c : Utf16ToUtf8(text)) {
    switch (c) {
      case '\n': line += "\\n"; break;
      case '\r': line += "\\r"; break;
      case '"': line += "\\\""; break;
      case '\\': line += "\\\\"; break;
      default: line += c; break;
    }
  }
  return '"' + line + '"';
}

std::u16string ClassOf(HWND window) {
  WCHAR name[64];
  const int length = GetClassNameW(window, name, 64);
  return std::u16string(name, static_cast<size_t>(length));
}

ControlReport ButtonReport(HWND control) {
  ControlReport report;
  report.text = WindowText(control);
  // The button kinds are values within BS_TYPEMASK, not separate flags, so they are compared whole
  // after masking. Push buttons fall to the default.
  switch (StyleOf(control) & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
      report.kind = "check";
      report.check = static_cast<long>(SendMessageW(control, BM_GETCHECK, 0, 0));
      break;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      report.kind = "radio";
      report.check = static_cast<long>(SendMessageW(control, BM_GETCHECK, 0, 0));
      break;
    case BS_GROUPBOX: report.kind = "group"; break;
    default: report.kind = "button"; break;
  }
  return report;
}

ControlReport ListReport(HWND control) {
  ControlReport report;
  report.kind = "list";
  // Starting from item -1 makes the search include item 0. With nothing selected the answer is -1,
  // and the text stays empty.
  const auto selected = static_cast<long>(SendMessageW(control, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  report.selection = selected;
  if (selected >= 0) {
    WCHAR buffer[260] = {};
    LVITEMW item;
    item.pszText = buffer;
    item.cchTextMax = 260;
    SendMessageW(control, LVM_GETITEMTEXTW, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(&item));
    report.text = buffer;
  }
  return report;
}

ControlReport Report(HWND control) {
  const std::u16string name = ClassOf(control);
  // Window class names do not depend on case, so a control created as "BUTTON" or "button" gets
  // the same report.
  auto is = [&](std::u16string_view other) { return EqualIgnoringAsciiCase(name, other); };
  if (is(WC_BUTTON)) {
    return ButtonReport(control);
  }
  if (is(WC_LISTVIEW)) {
    return ListReport(control);
  }
  ControlReport report;
  report.text = WindowText(control);
  if (is(WC_STATIC)) {
    report.kind = "static";
  } else if (is(WC_EDIT)) {
    report.kind = "edit";
  } else if (is(WC_COMBOBOX)) {
    report.kind = "combo";
    report.selection = static_cast<long>(SendMessageW(control, CB_GETCURSEL, 0, 0));
  } else if (is(TRACKBAR_CLASS)) {
    report.kind = "trackbar";
    // For the trackbar, up-down and progress controls " sel=" carries the position, not an index.
    report.selection = static_cast<long>(SendMessageW(control, TBM_GETPOS, 0, 0));
  } else if (is(UPDOWN_CLASS)) {
    report.kind = "updown";
    report.selection = static_cast<long>(SendMessageW(control, UDM_GETPOS32, 0, 0));
  } else if (is(PROGRESS_CLASS)) {
    report.kind = "progress";
    report.selection = static_cast<long>(SendMessageW(control, PBM_GETPOS, 0, 0));
  } else if (is(WC_TABCONTROL)) {
    report.kind = "tab";
    report.selection = static_cast<long>(SendMessageW(control, TCM_GETCURSEL, 0, 0));
  } else if (IsDialogWindow(control)) {
    report.kind = "dialog";
  }
  return report;
}

// A line per control; a dialog inside (a property sheet's page) is
// followed by its own controls.
void PrintControls(HWND dialog, std::ostream& out) {
  for (HWND control : ChildWindows(dialog)) {
    const ControlReport report = Report(control);
    out << ControlId(control) << ' ' << report.kind << ' ' << Quoted(report.text);
    if (report.check >= 0) {
      out << " check=" << report.check;
    }
    if (report.selection >= -1) {
      out << " sel=" << report.selection;
    }
    out << '\n';
    // The inner controls follow directly after their dialog's own line, without indentation, so a
    // reader tells them apart by order and by the "dialog" kind.
    if (IsDialogWindow(control)) {
      PrintControls(control, out);
    }
  }
}

}  // namespace

bool PrintFrontDialog(std::ostream& out) {
  HWND dialog = GetFrontDialog();
  if (dialog == nullptr) {
    return false;
  }
  HWND focus = GetFocus();
  int focusId = 0;
  for (HWND child : ChildWindows(dialog)) {
    // Climbs from the focused window, so that focus on a window inside a child is reported under
    // that child's id. The id stays 0 when the focus is null or outside the dialog.
    for (HWND at = focus; at != nullptr; at = (StyleOf(at) & WS_CHILD) != 0 ? GetParent(at) : nullptr) {
      if (at == child) {
        focusId = ControlId(child);
      }
    }
  }
  out << "dialog " << GetDialogTemplateId(dialog) << " focus=" << focusId << '\n';
  PrintControls(dialog, out);
  return true;
}

}  // namespace nubrio::platform
