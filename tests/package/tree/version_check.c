/* The version macros say what the package's version file says. */
#include <zenthrak/version.h>

#if ZENTHRAK_VERSION_MAJOR != PACKAGE_MAJOR || ZENTHRAK_VERSION_MINOR != PACKAGE_MINOR ||          \
    ZENTHRAK_VERSION_PATCH != PACKAGE_PATCH
#error "zenthrak/version.h and ZenthrakConfigVersion.cmake give different versions"
#endif
#if ZENTHRAK_VERSION_NUMBER != PACKAGE_MAJOR * 1000000 + PACKAGE_MINOR * 1000 + PACKAGE_PATCH
#error "ZENTHRAK_VERSION_NUMBER does not follow from the three numbers"
#endif

/* Compiles only when the header's three numbers equal the PACKAGE_ macros and its combined number
   follows from them, as 2.3.4 gives 2003004; the function merely gives the compiler something to
   build. */
int version_check_compiles(void) { return ZENTHRAK_VERSION_MAJOR; }
