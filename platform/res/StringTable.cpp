/*
 * Looks texts up by id through the resource sets in order, the first match winning. The copying
 * form and the local-language form both rest on the lookup without a buffer.
 */
#include "platform/res/StringTable.h"

#include "platform/res/ResourceSet.h"
#include "platform/text/Locale.h"

namespace nubrio::platform {

const WCHAR* LoadStringW(HINSTANCE /*instance*/, UINT id) {
  for (const ResourceSet* set : ResourceSets()) {
    for (const StringResource& row : set->strings) {
      if (row.id == id) {
        return row.text;
      }
    }
  }
  return nullptr;
}

int LoadStringW(HINSTANCE instance, UINT id, WCHAR* buffer, int bufferMax) {
  const WCHAR* text = LoadStringW(instance, id);
  if (text == nullptr || buffer == nullptr || bufferMax <= 0) {
    return 0;
  }
  int length = 0;
  // One place is kept for the ending zero: with bufferMax 4, "Hello" is cut to "Hel" and 3 is
  // returned.
  while (text[length] != 0 && length < bufferMax - 1) {
    buffer[length] = text[length];
    ++length;
  }
  buffer[length] = 0;
  return length;
}

const WCHAR* LoadLocalStringW(UINT id) {
  if (PRIMARYLANGID(GetUserDefaultLangID()) == LANG_FRENCH) {
    if (const WCHAR* french = LoadStringW(nullptr, id + 1000)) {
      return french;
    }
  }
  const WCHAR* text = LoadStringW(nullptr, id);
  return text != nullptr ? text : u"";
}

}  // namespace nubrio::platform
