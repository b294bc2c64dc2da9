// EXEC: fit and display.
#include "app.h"

// The fit and its display come with the numerics; until then EXEC shows nothing.
extern "C" void fit_and_display(void) {}
