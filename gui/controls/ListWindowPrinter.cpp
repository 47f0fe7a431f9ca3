/*
 * Turns a live list window into text, reading texts, icon and selection from the list control
 * itself by message. The window supplies its own description and whatever extra text belongs to a
 * row, so a row printed here joins what the control holds with what the ListWindow knows.
 */
#include "gui/controls/ListWindowPrinter.h"

#include <ostream>
#include <string>

#include "gui/controls/ListRow.h"
#include "gui/controls/ListWindow.h"
#include "platform/backend/Utf8.h"
#include "platform/ctl/ListView.h"
#include "platform/win/Win.h"

namespace nubrio {

using namespace platform;

namespace {

constexpr int kRowTextLimit = 260;

// Escaping works on single bytes after the UTF-8 conversion. The bytes of a multi-byte character
// are all 0x80 or higher, so none of them can match a case here. A text of a"b comes out as
// "a\"b".
std::string Quoted(std::u16string_view text) {
  std::string quoted = "\"";
  for (char c : Utf16ToUtf8(text)) {
    switch (c) {
      case '\n': quoted += "\\n"; break;
      case '\r': quoted += "\\r"; break;
      case '"': quoted += "\\\""; break;
      case '\\': quoted += "\\\\"; break;
      default: quoted += c; break;
    }
  }
  return quoted + '"';
}

}  // namespace

void PrintListWindow(const ListWindow& window, std::ostream& out) {
  std::u16string status;
  std::u16string size;
  std::u16string softKey;
  window.DescribeWindow(status, size, softKey);
  out << "list " << window.GetControlId() << " status=" << Quoted(status) << " size=" << Quoted(size)
      << " soft=" << Quoted(softKey) << '\n';
  HWND list = window.GetList();
  const int count = window.GetItemCount();
  for (int i = 0; i < count; ++i) {
    WCHAR buffer[kRowTextLimit] = {};
    LVITEMW item;
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_STATE;
    item.iItem = i;
    item.pszText = buffer;
    item.cchTextMax = kRowTextLimit;
    // The control reports just the state bits named in this mask, so a further state has to be
    // added here before it can be tested below.
    item.stateMask = LVIS_SELECTED;
    (void)SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    out << "row " << Quoted(buffer) << " icon=" << item.iImage;
    if (const ListRow* row = window.GetItem(i)) {
      std::string extra;
      window.DescribeRow(*row, extra);
      if (!extra.empty()) {
        out << ' ' << extra;
      }
    }
    if ((item.state & LVIS_SELECTED) != 0) {
      out << " sel";
    }
    out << '\n';
  }
}

}  // namespace nubrio
