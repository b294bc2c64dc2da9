// Pieces the host's modal boxes share: the message box (1071) and the host dialog (1020..).
#pragma once
#include <cstdint>
#include <string_view>

#include "tolvan/core/host_system.h"

namespace tolvan {

// Character cells a Shift-JIS text takes (a double-byte character takes two).
int64_t cells_of(std::string_view sjis);

// Waits for the execute or the cancel key, the cursor following the pointer meanwhile: the
// report that ended the wait.
PointerReport wait_for_key(Host &h);

} // namespace tolvan
