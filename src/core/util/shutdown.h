#pragma once

namespace quellix {

// Set once when the program is leaving. Long background work (exports, uploads, row sync)
// stops at its next step, and network transfers in flight end, so no worker keeps the process
// alive after its window has gone. What was not finished is left as it was, to be done at the
// next start.
void requestShutdown();
bool shutdownRequested();
// Tests only: the program never comes back from leaving.
void clearShutdownForTests();

}  // namespace quellix
