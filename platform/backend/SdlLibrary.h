/*
 * Holds a table of pointers to SDL2's functions, so that code can call SDL without the program
 * being linked against it. The list of names is written once and takes a macro to apply to each
 * name: here it declares the members, and the loader uses it again to look each one up with dlsym.
 * A caller asks LoadSdlLibrary for the table, checks it for null and then calls through it, as in
 * sdl->SDL_GetError(). SDL's own header supplies the types and constants. To use a further SDL
 * function, add its name to the list, and both uses pick it up.
 */
#pragma once

// SDL2, loaded the first time a desktop window or the desktop's sound is
// asked for. Programs that never open one (the tool, a headless reader)
// then never load it, nor the display, sound and codec libraries it
// brings, which would cost every start of theirs the dynamic loader's time.
// Built only when SDL2's headers were found (NUBRIO_HAVE_SDL2).

#include <SDL2/SDL.h>

#include <string>

namespace nubrio::platform {

// The entry points the layer calls, each a member named as SDL names it.
#define NUBRIO_SDL_ENTRY_POINTS(X)                                                                              \
  X(SDL_CaptureMouse)                                                                                            \
  X(SDL_ClearQueuedAudio)                                                                                        \
  X(SDL_CloseAudioDevice)                                                                                        \
  X(SDL_ConvertPixels)                                                                                           \
  X(SDL_CreateRGBSurfaceWithFormatFrom)                                                                          \
  X(SDL_CreateSystemCursor)                                                                                      \
  X(SDL_CreateWindow)                                                                                            \
  X(SDL_DequeueAudio)                                                                                            \
  X(SDL_DestroyWindow)                                                                                           \
  X(SDL_FreeCursor)                                                                                              \
  X(SDL_FreeSurface)                                                                                             \
  X(SDL_GetClipboardText)                                                                                        \
  X(SDL_free)                                                                                                    \
  X(SDL_GetDisplayBounds)                                                                                        \
  X(SDL_GetDisplayDPI)                                                                                           \
  X(SDL_GetCurrentVideoDriver)                                                                                   \
  X(SDL_GetDisplayUsableBounds)                                                                                  \
  X(SDL_GetError)                                                                                                \
  X(SDL_GetNumVideoDisplays)                                                                                     \
  X(SDL_GetWindowBordersSize)                                                                                    \
  X(SDL_GetQueuedAudioSize)                                                                                      \
  X(SDL_GetWindowPosition)                                                                                       \
  X(SDL_GetWindowSize)                                                                                           \
  X(SDL_GetWindowSurface)                                                                                        \
  X(SDL_GetWindowTitle)                                                                                          \
  X(SDL_InitSubSystem)                                                                                           \
  X(SDL_OpenAudioDevice)                                                                                         \
  X(SDL_PauseAudioDevice)                                                                                        \
  X(SDL_PollEvent)                                                                                               \
  X(SDL_PushEvent)                                                                                               \
  X(SDL_QueueAudio)                                                                                              \
  X(SDL_RegisterEvents)                                                                                          \
  X(SDL_SetClipboardText)                                                                                        \
  X(SDL_SetCursor)                                                                                               \
  X(SDL_SetHint)                                                                                                 \
  X(SDL_SetWindowFullscreen)                                                                                     \
  X(SDL_SetWindowMinimumSize)                                                                                    \
  X(SDL_SetWindowPosition)                                                                                       \
  X(SDL_SetWindowSize)                                                                                           \
  X(SDL_SetWindowTitle)                                                                                          \
  X(SDL_ShowCursor)                                                                                              \
  X(SDL_StartTextInput)                                                                                          \
  X(SDL_UpdateWindowSurface)                                                                                     \
  X(SDL_UpperBlitScaled)                                                                                         \
  X(SDL_WaitEventTimeout)                                                                                        \
  X(SDL_WasInit)

// The table is filled once, under the loader's once flag, and then handed out through a pointer to
// const, so threads share it without a lock of their own. The loader hands it out when every name
// in the list was found; one missing name fails the whole load. A caller with a non-null table
// therefore need not test single members before calling them. The library handle is not kept here,
// because the library is never closed.
struct SdlLibrary {
// The type comes from SDL's own declaration, so a member cannot drift from the function's
// signature: SDL_GetError becomes a pointer to a function that takes nothing and returns const
// char*. The leading :: is needed because the member has the same name as the function. decltype
// does not evaluate its operand, so this makes no reference that the linker would have to resolve.
// Null is the value until the loader fills the member in.
#define NUBRIO_SDL_MEMBER(name) decltype(&::name) name = nullptr;
  // Each name must be one the library exports, since the loader turns the same name into the
  // string it passes to dlsym. That is why the list has SDL_UpperBlitScaled: SDL_BlitScaled is a
  // macro for it in SDL's header, and a macro's name cannot be looked up.
  NUBRIO_SDL_ENTRY_POINTS(NUBRIO_SDL_MEMBER)
#undef NUBRIO_SDL_MEMBER
};

// The library, loaded on the first call and kept for the life of the
// process; null, with the reason in `error`, when it cannot be loaded or
// lacks an entry point. Any thread.
[[nodiscard]] const SdlLibrary* LoadSdlLibrary(std::string& error);

}  // namespace nubrio::platform
