/*
 * Gives out counted handles for modules found by name, from two tables behind one mutex: the
 * registered modules and the loaded ones. A load reuses a handle already loaded under the name,
 * else takes the registered entry points, else opens a host library in the program folder. Entry
 * points are then looked up in whichever of the two the handle holds, and the handle goes away
 * when its last reference is freed.
 */
#include "platform/shell/Modules.h"

#include <dlfcn.h>

#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "platform/fs/DevicePath.h"
#include "platform/fs/HostName.h"

namespace nubrio::platform {

namespace {

struct LoadedModule {
  std::u16string name;
  std::shared_ptr<const std::map<std::string, FARPROC>> entryPoints;  // our own module
  void* library = nullptr;                                            // a host library
  // Starts at 1 for the load that made the module.
  unsigned references = 1;
};

struct ModuleTable {
  std::mutex lock;
  std::vector<std::pair<std::u16string, std::shared_ptr<const std::map<std::string, FARPROC>>>> registered;
  std::set<LoadedModule*> loaded;
};

ModuleTable& Table() {
  static ModuleTable* table = new ModuleTable;
  return *table;
}

// The caller must hold the table's lock, here and while it uses the result.
LoadedModule* FindLoaded(ModuleTable& table, std::u16string_view name) {
  for (LoadedModule* module : table.loaded) {
    if (NamesEqualIgnoringCase(module->name, name)) {
      return module;
    }
  }
  return nullptr;
}

// A host library in the program folder, tried as named and with ".so".
void* OpenProgramLibrary(std::u16string_view name) {
  std::optional<ResolvedPath> resolved = ResolveDevicePath(name);
  // Only paths that resolve into the program folder reach dlopen; a name that resolves elsewhere
  // finds nothing.
  if (!resolved || resolved->mount != MountKind::kProgramFolder) {
    return nullptr;
  }
  // For a path ending in "speech", "speech" is tried first and then "speech.so".
  for (std::string suffix : {"", ".so"}) {
    std::string path = resolved->host.string() + suffix;
    // RTLD_NOW makes a library with unresolved symbols fail here instead of at a later call, and
    // RTLD_LOCAL keeps its symbols from serving libraries loaded afterwards.
    if (void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
      return library;
    }
  }
  return nullptr;
}

}  // namespace

void RegisterModule(std::u16string_view name, std::map<std::string, FARPROC> entryPoints) {
  ModuleTable& table = Table();
  std::lock_guard guard(table.lock);
  auto shared = std::make_shared<const std::map<std::string, FARPROC>>(std::move(entryPoints));
  for (auto& [registeredName, module] : table.registered) {
    if (NamesEqualIgnoringCase(registeredName, name)) {
      // Only the table's share of the old map is dropped; loaded modules hold their own, which
      // keeps their entry points valid.
      module = std::move(shared);
      return;
    }
  }
  table.registered.emplace_back(std::u16string(name), std::move(shared));
}

void UnregisterModule(std::u16string_view name) {
  ModuleTable& table = Table();
  std::lock_guard guard(table.lock);
  std::erase_if(table.registered,
                [&](const auto& entry) { return NamesEqualIgnoringCase(entry.first, name); });
}

HMODULE LoadLibraryW(const WCHAR* name) {
  if (name == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  ModuleTable& table = Table();
  std::lock_guard guard(table.lock);
  // A loaded module comes before a newer registration of its name, so a replacement takes effect
  // only after the old handle's last reference is freed.
  if (LoadedModule* module = FindLoaded(table, name)) {
    ++module->references;
    return module;
  }
  auto module = std::make_unique<LoadedModule>();
  module->name = name;
  for (const auto& [registeredName, entryPoints] : table.registered) {
    if (NamesEqualIgnoringCase(registeredName, name)) {
      module->entryPoints = entryPoints;
    }
  }
  // The lock is held across dlopen, and across dlclose in FreeLibrary, so a library's start-up and
  // exit code must not call these functions.
  if (module->entryPoints == nullptr) {
    module->library = OpenProgramLibrary(name);
  }
  if (module->entryPoints == nullptr && module->library == nullptr) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // Until here the unique_ptr frees the module on failure; from here on the loaded set holds it
  // and FreeLibrary deletes it.
  LoadedModule* handle = module.release();
  table.loaded.insert(handle);
  return handle;
}

HMODULE GetModuleHandleW(const WCHAR* name) {
  ModuleTable& table = Table();
  std::lock_guard guard(table.lock);
  return name != nullptr ? FindLoaded(table, name) : nullptr;
}

FARPROC GetProcAddressW(HMODULE module, const WCHAR* procName) {
  ModuleTable& table = Table();
  std::lock_guard guard(table.lock);
  auto* loaded = static_cast<LoadedModule*>(module);
  std::optional<std::string> name = procName != nullptr ? Utf16ToHostName(procName) : std::nullopt;
  // The handle is checked by its address alone, so one already freed is refused without being
  // read. A null name, or one that does not convert, gives the same error.
  if (!table.loaded.contains(loaded) || !name) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (loaded->entryPoints != nullptr) {
    auto found = loaded->entryPoints->find(*name);
    // An unknown entry point gives null and leaves the last error as it was.
    return found != loaded->entryPoints->end() ? found->second : nullptr;
  }
  return reinterpret_cast<FARPROC>(::dlsym(loaded->library, name->c_str()));
}

BOOL FreeLibrary(HMODULE module) {
  ModuleTable& table = Table();
  std::lock_guard guard(table.lock);
  auto* loaded = static_cast<LoadedModule*>(module);
  if (!table.loaded.contains(loaded)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // After two loads of one name the first call only brings the count from 2 to 1; the second
  // closes the library and deletes the module.
  if (--loaded->references == 0) {
    // The handle leaves the set before it is deleted, and the lock keeps other calls from seeing
    // the steps between.
    table.loaded.erase(loaded);
    if (loaded->library != nullptr) {
      ::dlclose(loaded->library);
    }
    delete loaded;
  }
  return TRUE;
}

}  // namespace nubrio::platform
