#pragma once

// Moved below the reader, where the library's windows and the pages reach
// it too; the reader's files still name it here.

#include "library/host/HostCommand.h"
