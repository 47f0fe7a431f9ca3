#pragma once

// Libraries "loaded by name". A name resolves to one of our own modules
// registered under it (ignoring case), or, for a path into the program
// folder, to a host library there loaded with dlopen (the speech plug-in);
// otherwise the load fails and the caller's fallbacks apply. Tests register
// fake modules to stand in for optional platform libraries.

#include <map>
#include <string>
#include <string_view>

#include "platform/Types.h"

namespace nubrio::platform {

using FARPROC = void (*)();

// Entry points by name. Registering a name again replaces its module;
// handles of the old one keep answering from their own table.
void RegisterModule(std::u16string_view name, std::map<std::string, FARPROC> entryPoints);
void UnregisterModule(std::u16string_view name);

[[nodiscard]] HMODULE LoadLibraryW(const WCHAR* name);
// A loaded module without taking a reference; null when it is not loaded.
[[nodiscard]] HMODULE GetModuleHandleW(const WCHAR* name);
[[nodiscard]] FARPROC GetProcAddressW(HMODULE module, const WCHAR* procName);
BOOL FreeLibrary(HMODULE module);

}  // namespace nubrio::platform
