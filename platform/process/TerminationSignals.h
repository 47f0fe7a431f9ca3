#pragma once

// SIGTERM, SIGINT and SIGHUP end the program as its own quit does: the
// message loops end, and the program then closes its windows, keeping what
// they save, and exits as usual. A second such signal, for a program that
// does not end, takes the signal's default action.

namespace nubrio::platform {

// Installs the handlers and the thread that turns a signal into the quit
// request. Once per process; later calls do nothing.
void CatchTerminationSignals();

}  // namespace nubrio::platform
