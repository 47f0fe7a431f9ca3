#pragma once

// The window classes of the layer's controls, registered in each window
// session when a window of the class is first created.

#include <string_view>

#include "platform/Types.h"

namespace nubrio::platform {

// The voice recorder's class, named here with the table that registers it
// so that the table needs nothing of the recorder but its registration.
inline constexpr WCHAR kVoiceRecorderClass[] = u"nubrioVoiceRecorder";

// True when the name is one of the controls' classes and it is now
// registered.
[[nodiscard]] bool RegisterSystemClass(std::u16string_view name);

// Each control's registration, for the table behind RegisterSystemClass.
[[nodiscard]] bool RegisterStaticClass();
[[nodiscard]] bool RegisterButtonClass();
[[nodiscard]] bool RegisterEditClass();
[[nodiscard]] bool RegisterComboClass();
[[nodiscard]] bool RegisterTrackbarClass();
[[nodiscard]] bool RegisterUpDownClass();
[[nodiscard]] bool RegisterProgressClass();
[[nodiscard]] bool RegisterTabClass();
[[nodiscard]] bool RegisterListViewClass();
[[nodiscard]] bool RegisterToolbarClass();
[[nodiscard]] bool RegisterStatusBarClass();
[[nodiscard]] bool RegisterDialogClass();
[[nodiscard]] bool RegisterVoiceRecorderClass();

}  // namespace nubrio::platform
