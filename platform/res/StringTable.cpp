#include "platform/res/StringTable.h"

#include <span>

namespace nubrio::platform {

namespace {

struct StringResource {
  UINT id;
  const WCHAR* text;
};

// Each row of the generated file is NUBRIO_STRING(id, u"text").
#define NUBRIO_STRING(id, text) StringResource{id, text},
constexpr StringResource kRows[] = {
#include "platform/res/generated/StringTable.inc"
    StringResource{0, nullptr},  // end of the table
};
#undef NUBRIO_STRING

constexpr std::span<const StringResource> kStrings(kRows, std::size(kRows) - 1);

}  // namespace

const WCHAR* LoadStringW(HINSTANCE /*instance*/, UINT id) {
  for (const StringResource& row : kStrings) {
    if (row.id == id) {
      return row.text;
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
  while (text[length] != 0 && length < bufferMax - 1) {
    buffer[length] = text[length];
    ++length;
  }
  buffer[length] = 0;
  return length;
}

}  // namespace nubrio::platform
