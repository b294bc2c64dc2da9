// Pieces the host's modal boxes share: the message box (1071) and the host dialog (1020..).
#pragma once
#include "tolvan/core/host_system.h"

namespace tolvan {

// Waits for the execute or the cancel key, the cursor following the pointer meanwhile: the
// report that ended the wait.
PointerReport wait_for_key(Host &h);

} // namespace tolvan
