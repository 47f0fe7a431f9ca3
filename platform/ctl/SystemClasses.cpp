/*
 * Registers a control's window class on demand, by name. A fixed table pairs each class name with
 * its registration function, and the lookup runs the function of the first name that matches,
 * ignoring ASCII case.
 */
#include "platform/ctl/SystemClasses.h"

#include "platform/AsciiCase.h"

namespace nubrio::platform {

namespace {

struct SystemClass {
  std::u16string_view name;
  bool (*registration)();
};

// A control missing from this table can't be found by RegisterSystemClass. The name here must
// equal the one its registration uses.
constexpr SystemClass kClasses[] = {
    {u"STATIC", &RegisterStaticClass},
    {u"BUTTON", &RegisterButtonClass},
    {u"EDIT", &RegisterEditClass},
    {u"COMBOBOX", &RegisterComboClass},
    {u"msctls_trackbar32", &RegisterTrackbarClass},
    {u"msctls_updown32", &RegisterUpDownClass},
    {u"msctls_progress32", &RegisterProgressClass},
    {u"SysTabControl32", &RegisterTabClass},
    {u"SysListView32", &RegisterListViewClass},
    {u"ToolbarWindow32", &RegisterToolbarClass},
    {u"msctls_statusbar32", &RegisterStatusBarClass},
    {u"nubrioDialog", &RegisterDialogClass},
    {kVoiceRecorderClass, &RegisterVoiceRecorderClass},
};

}  // namespace

bool RegisterSystemClass(std::u16string_view name) {
  for (const SystemClass& systemClass : kClasses) {
    if (EqualIgnoringAsciiCase(systemClass.name, name)) {
      // The registration's own result is passed on, so false can mean an unknown name or a
      // registration that failed.
      return systemClass.registration();
    }
  }
  return false;
}

}  // namespace nubrio::platform
