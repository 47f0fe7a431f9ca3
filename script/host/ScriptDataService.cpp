/*
 * Shares one data service through a global pointer that is set, then fetched.
 */
#include "script/host/ScriptDataService.h"

namespace nubrio {

namespace {

ScriptDataService* g_service = nullptr;

}  // namespace

void InstallScriptDataService(ScriptDataService* service) { g_service = service; }

// Null until one is installed.
ScriptDataService* GetScriptDataService() { return g_service; }

}  // namespace nubrio
