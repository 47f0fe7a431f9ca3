/*
 * Holds the one shared set of screen metrics; references handed out see later changes.
 */
#include "platform/gdi/ScreenMetrics.h"

namespace nubrio::platform {

namespace {

ScreenMetrics g_metrics;

}  // namespace

const ScreenMetrics& GetScreenMetrics() { return g_metrics; }

void SetScreenMetrics(const ScreenMetrics& metrics) { g_metrics = metrics; }

}  // namespace nubrio::platform
