/*
 * Builds the version text piece by piece from the constants in the header, and hands out the
 * platform name by itself.
 */
#include "core/system/ProgramVersion.h"

namespace nubrio {

namespace {

constexpr char16_t kPlatformName[] = u"WinCE";
constexpr size_t kVersionTextRoom = 35;

}  // namespace

void GetVersionText(TextString& text) {
  text.Clear();
  text.MarkAsUtf16();
  (void)text.ReserveChars(kVersionTextRoom);
  text.AppendNumber(kVersionMajor, 10);
  text.AppendChar('.');
  text.AppendNumber(kVersionMinor, 10);
  text.AppendWideZ(u" build ");
  text.AppendNumber(kVersionBuild, 10);
  text.AppendChar('(');
  text.AppendWideZ(kPlatformName);
  text.AppendChar(')');
  // Comes last, once the parts are in, so that the selection takes in the whole text.
  text.SelectAll();
}

void GetPlatformName(TextString& name) {
  name.Clear();
  name.AssignWide(kPlatformName);
}

}  // namespace nubrio
