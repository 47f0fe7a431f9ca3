/*
 * Keeps one process-wide factory pointer, never deleted here, and forwards icon requests to it,
 * answering null while none is installed.
 */
#include "gui/image/IconFactory.h"

#include <utility>

namespace nubrio {

namespace {

IconFactory* g_factory = nullptr;

}  // namespace

IconFactory* SetIconFactory(IconFactory* factory) { return std::exchange(g_factory, factory); }

InlineDrawable* CreateIcon(std::uint32_t code) { return g_factory != nullptr ? g_factory->CreateIcon(code) : nullptr; }

}  // namespace nubrio
