// nubrio-tool res: the program's resources (and the tool's demo set):
// strings, icons and their sizes, bitmaps, dialog templates and menus.
#include <ostream>
#include <set>
#include <string>

#include "platform/backend/Utf8.h"
#include "platform/ctl/Menus.h"
#include "platform/res/Resources.h"
#include "platform/res/StringTable.h"
#include "tools/nubrio-tool/ControlScene.h"
#include "tools/nubrio-tool/ToolCommand.h"
#include "tools/nubrio-tool/res/DemoResources.h"

namespace nubrio::tool {
namespace {

using namespace platform;

constexpr const char* kUsage = "string N | icons | icon N | bitmaps | bitmap N | dialog N | menu N";

// Status 2 marks a wrong command line. The Print functions return 1 when the arguments were fine
// but the resource does not exist.
int Usage(ToolInvocation& call) {
  call.err << "usage: nubrio-tool res " << kUsage << '\n';
  return 2;
}

// A null pointer prints as empty text, so captions, class names and item texts can be passed
// without a test at each call.
std::string Text(const WCHAR* text) { return Utf16ToUtf8(text != nullptr ? text : u""); }

// Gathers the ids in an ordered set before printing, so they come out ascending, and an id held by
// more than one resource set is printed once.
void PrintIds(std::ostream& out, bool icons) {
  std::set<WORD> ids;
  for (const ResourceSet* set : ResourceSets()) {
    if (icons) {
      for (const IconResource& icon : set->icons) {
        ids.insert(icon.id);
      }
    } else {
      for (const BitmapResource& bitmap : set->bitmaps) {
        ids.insert(bitmap.id);
      }
    }
  }
  // The separator is empty only before the first id, which leaves no trailing space. With no ids
  // the output is a bare newline.
  const char* separator = "";
  for (WORD id : ids) {
    out << separator << id;
    separator = " ";
  }
  out << '\n';
}

// Only the last pointer of the nested find, load and lock calls is tested, so a failed find has to
// come through the other two as null.
int PrintIcon(ToolInvocation& call, WORD id) {
  const auto* group = static_cast<const GRPICONDIR*>(
      LockResource(LoadResource(nullptr, FindResourceW(nullptr, MakeIntResource(id), RT_GROUP_ICON))));
  if (group == nullptr) {
    call.err << "nubrio-tool res: no icon " << id << '\n';
    return 1;
  }
  call.out << "icon " << id;
  // Prints at most two sizes, even if the group lists more. The int conversions matter because the
  // width and height are bytes, which a stream would write as characters.
  for (WORD i = 0; i < group->idCount && i < 2; ++i) {
    call.out << ' ' << int{group->idEntries[i].bWidth} << 'x' << int{group->idEntries[i].bHeight};
  }
  call.out << '\n';
  return 0;
}

int PrintBitmap(ToolInvocation& call, WORD id) {
  const BitmapResource* bitmap = FindBitmapResource(id);
  if (bitmap == nullptr) {
    call.err << "nubrio-tool res: no bitmap " << id << '\n';
    return 1;
  }
  call.out << "bitmap " << id << ' ' << bitmap->picture.width << 'x' << bitmap->picture.height << '\n';
  return 0;
}

int PrintDialog(ToolInvocation& call, WORD id) {
  const auto* form = static_cast<const DLGTEMPLATE*>(
      LockResource(LoadResource(nullptr, FindResourceW(nullptr, MakeIntResource(id), RT_DIALOG))));
  if (form == nullptr) {
    call.err << "nubrio-tool res: no dialog " << id << '\n';
    return 1;
  }
  call.out << "dialog " << id << ' ' << form->x << ' ' << form->y << ' ' << form->cx << ' ' << form->cy << " \""
           << Text(form->caption) << "\"\n";
  for (const DLGITEMTEMPLATE& item : form->items) {
    // std::hex stays in force on the stream, so std::dec has to follow the style at once, or the
    // next item's id and position would print in hexadecimal.
    call.out << "  " << Text(item.className) << ' ' << item.id << " \"" << Text(item.text) << "\" " << item.x << ' '
             << item.y << ' ' << item.cx << ' ' << item.cy << " 0x" << std::hex << item.style << std::dec << '\n';
  }
  return 0;
}

// Walks the menu by position and calls itself for each popup. Depth sets the indent at two spaces
// a level: RunRes starts at 1, so top items get two spaces and their children four.
void PrintMenu(std::ostream& out, HMENU menu, int depth) {
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    // Zeroed for each item, so an item that supplies no text prints as "" and not with the text of
    // the one before.
    WCHAR text[128] = {};
    MENUITEMINFOW info;
    info.fMask = MIIM_TYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STATE;
    info.dwTypeData = text;
    // GetMenuItemInfoW writes the text length back into cch, so the capacity is set again for
    // every item.
    info.cch = 128;
    // TRUE makes the second argument a position. With FALSE it would be taken as a command id.
    if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info)) {
      continue;
    }
    out << std::string(static_cast<size_t>(depth) * 2, ' ');
    if ((info.fType & MFT_SEPARATOR) != 0) {
      out << "separator\n";
      continue;
    }
    out << (info.hSubMenu != nullptr ? "popup " : "item ") << info.wID << " \"" << Text(text) << "\""
        << ((info.fState & MF_GRAYED) != 0 ? " grayed" : "") << ((info.fState & MF_CHECKED) != 0 ? " checked" : "")
        << '\n';
    if (info.hSubMenu != nullptr) {
      PrintMenu(out, info.hSubMenu, depth + 1);
    }
  }
}

// Adds the demo set before any lookup and removes it at the single exit. A new branch should set
// status and fall through, because an early return would leave the set registered.
int RunRes(ToolInvocation& call) {
  AddResourceSet(&DemoResources());
  const std::vector<std::string>& args = call.args;
  std::uint64_t id = 0;
  // The limit of 0xFFFF lets the later casts to WORD keep the whole id. A second argument that
  // does not parse leads to the usage text.
  const bool numbered = args.size() == 2 && ParseCount(args[1], 0xFFFF, id);
  int status = 0;
  if (args.size() == 1 && (args[0] == "icons" || args[0] == "bitmaps")) {
    PrintIds(call.out, args[0] == "icons");
  } else if (numbered && args[0] == "string") {
    const WCHAR* text = LoadStringW(nullptr, static_cast<UINT>(id));
    if (text == nullptr) {
      call.err << "nubrio-tool res: no string " << id << '\n';
      status = 1;
    } else {
      call.out << Text(text) << '\n';
    }
  } else if (numbered && args[0] == "icon") {
    status = PrintIcon(call, static_cast<WORD>(id));
  } else if (numbered && args[0] == "bitmap") {
    status = PrintBitmap(call, static_cast<WORD>(id));
  } else if (numbered && args[0] == "dialog") {
    status = PrintDialog(call, static_cast<WORD>(id));
  } else if (numbered && args[0] == "menu") {
    HMENU menu = LoadMenuW(nullptr, MakeIntResource(static_cast<WORD>(id)));
    if (menu == nullptr) {
      call.err << "nubrio-tool res: no menu " << id << '\n';
      status = 1;
    } else {
      call.out << "menu " << id << '\n';
      PrintMenu(call.out, menu, 1);
      // Destroying a menu also destroys its popups, so PrintMenu frees nothing on its way down.
      DestroyMenu(menu);
    }
  } else {
    status = Usage(call);
  }
  RemoveResourceSet(&DemoResources());
  return status;
}

const CommandRegistrar kRes{{"res", kUsage, "the program's resources: a string, the icons, an icon's sizes, a bitmap, "
                                            "a dialog template, a menu",
                             &RunRes}};

}  // namespace
}  // namespace nubrio::tool
