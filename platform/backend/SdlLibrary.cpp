#if NUBRIO_HAVE_SDL2

#include "platform/backend/SdlLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace nubrio::platform {

namespace {

// The run-time name of SDL2's shared library (its soname).
constexpr const char* kSdlLibraryName = "libSDL2-2.0.so.0";

struct LoadedSdl {
  SdlLibrary entries;
  bool loaded = false;
  std::string error;
};

template <class Entry>
bool Resolve(void* library, const char* name, Entry& entry, std::string& error) {
  entry = reinterpret_cast<Entry>(dlsym(library, name));
  if (entry == nullptr && error.empty()) {
    error = std::string(kSdlLibraryName) + " lacks " + name;
  }
  return entry != nullptr;
}

void Load(LoadedSdl& sdl) {
  // The library stays loaded: SDL keeps threads and exit handlers of its
  // own that must find its code in place. The libraries it brings that
  // bind lazily bind only what is called (most of their functions never
  // are): a twentieth of the window's start-up.
  void* library = dlopen(kSdlLibraryName, RTLD_LAZY | RTLD_LOCAL);
  if (library == nullptr) {
    const char* reason = dlerror();
    sdl.error = std::string("cannot load SDL2: ") + (reason != nullptr ? reason : kSdlLibraryName);
    return;
  }
  bool complete = true;
#define NUBRIO_SDL_RESOLVE(name) complete = Resolve(library, #name, sdl.entries.name, sdl.error) && complete;
  NUBRIO_SDL_ENTRY_POINTS(NUBRIO_SDL_RESOLVE)
#undef NUBRIO_SDL_RESOLVE
  sdl.loaded = complete;
}

}  // namespace

const SdlLibrary* LoadSdlLibrary(std::string& error) {
  static LoadedSdl* sdl = new LoadedSdl;
  static std::once_flag once;
  std::call_once(once, [] { Load(*sdl); });
  if (!sdl->loaded) {
    error = sdl->error;
    return nullptr;
  }
  return &sdl->entries;
}

}  // namespace nubrio::platform

#endif
