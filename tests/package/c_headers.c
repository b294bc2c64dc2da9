/* Every public header of the module compiles as C. */
#include "app/app.h"
#include "host/host.h"
#include "image/image.h"
#include "numeric/numeric.h"
#include "screen/screen.h"
#include "settings/settings.h"
#include "text/text.h"

int c_headers_compile(void) { return SERVICE_UNSUPPORTED != 0; }
