/*
 * Hands out the stream last set, which stays the caller's and must outlive its use, or std::cout.
 */
#include "platform/ctl/Console.h"

#include <iostream>

namespace nubrio::platform {

namespace {

std::ostream* g_output = nullptr;

}  // namespace

std::ostream& ConsoleOutput() { return g_output != nullptr ? *g_output : std::cout; }

void SetConsoleOutput(std::ostream* out) { g_output = out; }

}  // namespace nubrio::platform
