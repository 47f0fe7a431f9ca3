/*
 * Defines the numbers and structures through which a list view and its parent window talk,
 * following the Windows common controls. The parent sends LVM_ messages, often with a structure's
 * address in lParam, and the control reports back with notification codes whose structures begin
 * with an NMHDR. Mask and flag members tell the receiver which other members to read. There is no
 * state here, only constants, plain data and one small helper.
 */
#pragma once

// The list view ("SysListView32"): rows of texts in columns with an icon,
// a check box and a label that can be edited, sorted by the owner's
// comparison, drawn by the owner's colours through NM_CUSTOMDRAW, and
// worked by pen (tap, double tap, tap and hold for GN_CONTEXTMENU) and keys.

#include "platform/ctl/Controls.h"
#include "platform/ctl/ImageList.h"

namespace nubrio::platform {

inline constexpr const WCHAR* WC_LISTVIEW = u"SysListView32";

inline constexpr UINT LVM_GETIMAGELIST = 0x1002;
inline constexpr UINT LVM_SETIMAGELIST = 0x1003;
inline constexpr UINT LVM_GETITEMCOUNT = 0x1004;
inline constexpr UINT LVM_DELETEITEM = 0x1008;
inline constexpr UINT LVM_DELETEALLITEMS = 0x1009;
inline constexpr UINT LVM_GETNEXTITEM = 0x100C;
// The caller puts one of the LVIR_ codes in the rectangle's left member before sending; the same
// rectangle then receives the answer. BeginLabelEdit asks for the label this way.
inline constexpr UINT LVM_GETITEMRECT = 0x100E;
// Reads pt and fills iItem and flags of an LVHITTESTINFO. The result is the row, or -1 when no row
// is hit or lParam is null.
inline constexpr UINT LVM_HITTEST = 0x1012;
inline constexpr UINT LVM_ENSUREVISIBLE = 0x1013;
inline constexpr UINT LVM_REDRAWITEMS = 0x1015;
inline constexpr UINT LVM_GETEDITCONTROL = 0x1018;
inline constexpr UINT LVM_DELETECOLUMN = 0x101C;
inline constexpr UINT LVM_GETCOLUMNWIDTH = 0x101D;
inline constexpr UINT LVM_SETCOLUMNWIDTH = 0x101E;
inline constexpr UINT LVM_GETTOPINDEX = 0x1027;
inline constexpr UINT LVM_GETCOUNTPERPAGE = 0x1028;
inline constexpr UINT LVM_UPDATE = 0x102A;
inline constexpr UINT LVM_SETITEMSTATE = 0x102B;
inline constexpr UINT LVM_GETITEMSTATE = 0x102C;
inline constexpr UINT LVM_SETITEMCOUNT = 0x102F;
inline constexpr UINT LVM_SORTITEMS = 0x1030;
// wParam is a mask of the bits to change, with 0 standing for all of them; the result is the
// former style.
inline constexpr UINT LVM_SETEXTENDEDLISTVIEWSTYLE = 0x1036;
inline constexpr UINT LVM_GETEXTENDEDLISTVIEWSTYLE = 0x1037;
inline constexpr UINT LVM_GETSUBITEMRECT = 0x1038;
inline constexpr UINT LVM_GETITEMW = 0x104B;
inline constexpr UINT LVM_SETITEMW = 0x104C;
inline constexpr UINT LVM_INSERTITEMW = 0x104D;
inline constexpr UINT LVM_FINDITEMW = 0x1053;
inline constexpr UINT LVM_GETCOLUMNW = 0x105F;
inline constexpr UINT LVM_SETCOLUMNW = 0x1060;
inline constexpr UINT LVM_INSERTCOLUMNW = 0x1061;
inline constexpr UINT LVM_GETITEMTEXTW = 0x1073;
inline constexpr UINT LVM_SETITEMTEXTW = 0x1074;
inline constexpr UINT LVM_EDITLABELW = 0x1076;

// Notification codes are negative numbers kept in an unsigned type, so -100 is held as 0xFFFFFF9C.
// Compare them as UINT, not as negative integers.
inline constexpr UINT LVN_ITEMCHANGING = static_cast<UINT>(-100);
inline constexpr UINT LVN_ITEMCHANGED = static_cast<UINT>(-101);
inline constexpr UINT LVN_DELETEITEM = static_cast<UINT>(-103);
inline constexpr UINT LVN_DELETEALLITEMS = static_cast<UINT>(-104);
inline constexpr UINT LVN_ITEMACTIVATE = static_cast<UINT>(-114);
inline constexpr UINT LVN_KEYDOWN = static_cast<UINT>(-155);
// A nonzero answer from the parent refuses the edit before an editor is created.
inline constexpr UINT LVN_BEGINLABELEDITW = static_cast<UINT>(-175);
// pszText is null when the edit was dropped. For a kept edit, the parent must answer nonzero or
// the row keeps its old text.
inline constexpr UINT LVN_ENDLABELEDITW = static_cast<UINT>(-176);
// Tap and hold on a row.
inline constexpr UINT GN_CONTEXTMENU = 1000;

inline constexpr UINT LVIF_TEXT = 0x0001;
inline constexpr UINT LVIF_IMAGE = 0x0002;
inline constexpr UINT LVIF_PARAM = 0x0004;
inline constexpr UINT LVIF_STATE = 0x0008;

inline constexpr UINT LVIS_FOCUSED = 0x0001;
inline constexpr UINT LVIS_SELECTED = 0x0002;
// Four bits, 12 to 15, hold a state image index from 0 to 15.
inline constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;
// Index 1 gives 0x1000, an empty check box, and index 2 gives 0x2000, a ticked one. An index of 16
// would fall outside LVIS_STATEIMAGEMASK.
[[nodiscard]] constexpr UINT INDEXTOSTATEIMAGEMASK(UINT index) { return index << 12; }

inline constexpr UINT LVNI_ALL = 0x0000;
inline constexpr UINT LVNI_FOCUSED = 0x0001;
inline constexpr UINT LVNI_SELECTED = 0x0002;

inline constexpr UINT LVFI_PARAM = 0x0001;
inline constexpr UINT LVFI_STRING = 0x0002;

inline constexpr int LVIR_BOUNDS = 0;
inline constexpr int LVIR_ICON = 1;
inline constexpr int LVIR_LABEL = 2;

// The image list messages compare wParam with the small and state values; any other value means
// the normal list.
inline constexpr WPARAM LVSIL_NORMAL = 0;
inline constexpr WPARAM LVSIL_SMALL = 1;
inline constexpr WPARAM LVSIL_STATE = 2;

inline constexpr int LVCFMT_LEFT = 0x0000;
inline constexpr int LVCFMT_RIGHT = 0x0001;
inline constexpr int LVCFMT_CENTER = 0x0002;
inline constexpr UINT LVCF_FMT = 0x0001;
inline constexpr UINT LVCF_WIDTH = 0x0002;
inline constexpr UINT LVCF_TEXT = 0x0004;

inline constexpr DWORD LVS_EX_GRIDLINES = 0x00000001;
inline constexpr DWORD LVS_EX_CHECKBOXES = 0x00000004;
inline constexpr DWORD LVS_EX_FULLROWSELECT = 0x00000020;
inline constexpr DWORD LVS_EX_ONECLICKACTIVATE = 0x00000040;

// HitTest reports exactly one of these values, not a combination. LVHT_NOWHERE also covers the
// empty space below the last row.
inline constexpr int LVHT_NOWHERE = 0x0001;
inline constexpr int LVHT_ONITEMICON = 0x0002;
inline constexpr int LVHT_ONITEMLABEL = 0x0004;
inline constexpr int LVHT_ONITEMSTATEICON = 0x0008;

// Custom draw.
inline constexpr DWORD CDDS_PREPAINT = 0x00000001;
inline constexpr DWORD CDDS_ITEM = 0x00010000;
inline constexpr DWORD CDDS_POSTPAINT = 0x00000002;
// An item stage is the paint stage with the item bit added: 0x00010000 | 0x00000001 = 0x00010001.
inline constexpr DWORD CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT;
inline constexpr DWORD CDDS_ITEMPOSTPAINT = CDDS_ITEM | CDDS_POSTPAINT;
inline constexpr DWORD CDDS_SUBITEM = 0x00020000;
inline constexpr LRESULT CDRF_DODEFAULT = 0x00;
inline constexpr LRESULT CDRF_NEWFONT = 0x02;
inline constexpr LRESULT CDRF_SKIPDEFAULT = 0x04;
inline constexpr LRESULT CDRF_NOTIFYPOSTPAINT = 0x10;
inline constexpr LRESULT CDRF_NOTIFYITEMDRAW = 0x20;
// Shares its value with CDRF_NOTIFYITEMDRAW; the stage being answered decides which is meant,
// items for the whole control's prepaint and sub-items for an item's prepaint.
inline constexpr LRESULT CDRF_NOTIFYSUBITEMDRAW = 0x20;
// The high byte is set, so this cannot be mistaken for a plain 0x00BBGGRR colour.
inline constexpr COLORREF CLR_DEFAULT = 0xFF000000;

// mask names the members that count. pszText is a borrowed pointer: in LVN_ENDLABELEDITW it points
// into a local string of EndLabelEdit, so a parent that wants the text later must copy it.
// cchTextMax counts the terminator there.
struct LVITEMW {
  UINT mask = 0;
  int iItem = 0;
  int iSubItem = 0;
  UINT state = 0;
  UINT stateMask = 0;
  WCHAR* pszText = nullptr;
  int cchTextMax = 0;
  int iImage = 0;
  LPARAM lParam = 0;
};

struct LVCOLUMNW {
  UINT mask = 0;
  int fmt = LVCFMT_LEFT;
  int cx = 0;
  WCHAR* pszText = nullptr;
  int cchTextMax = 0;
  int iSubItem = 0;
};

struct LVFINDINFOW {
  UINT flags = 0;
  const WCHAR* psz = nullptr;
  LPARAM lParam = 0;
};

struct LVHITTESTINFO {
  POINT pt;
  UINT flags = 0;
  int iItem = -1;
  int iSubItem = 0;
};

// hdr must stay the first member here and in the other notification structures, so that the
// header's address is also that of the whole structure.
struct NMLISTVIEW {
  NMHDR hdr;
  int iItem = -1;
  int iSubItem = 0;
  UINT uNewState = 0;
  UINT uOldState = 0;
  UINT uChanged = 0;
  POINT ptAction;
  LPARAM lParam = 0;
};
using NMITEMACTIVATE = NMLISTVIEW;

struct NMLVDISPINFOW {
  NMHDR hdr;
  LVITEMW item;
};

// HandleKey fills in the key alone; flags stays 0.
struct NMLVKEYDOWN {
  NMHDR hdr;
  WORD wVKey = 0;
  UINT flags = 0;
};

struct NMCUSTOMDRAW {
  NMHDR hdr;
  DWORD dwDrawStage = 0;
  HDC hdc = nullptr;
  RECT rc;
  uintptr_t dwItemSpec = 0;
  UINT uItemState = 0;
  LPARAM lItemlParam = 0;
};

struct NMLVCUSTOMDRAW {
  NMCUSTOMDRAW nmcd;
  COLORREF clrText = CLR_DEFAULT;
  COLORREF clrTextBk = CLR_DEFAULT;
  int iSubItem = 0;
};

// GN_CONTEXTMENU: where the pen was held, in screen coordinates.
struct NMRGINFO {
  NMHDR hdr;
  POINT ptAction;
  // The index of the pressed row, not its lParam value.
  DWORD dwItemSpec = 0;
};

using PFNLVCOMPARE = int (*)(LPARAM first, LPARAM second, LPARAM sortParam);

// How long the pen rests on a row before it counts as tap and hold.
inline constexpr UINT kHoldMs = 500;
// Two taps on a row within this time are a double tap.
inline constexpr UINT kDoubleTapMs = 400;

}  // namespace nubrio::platform
