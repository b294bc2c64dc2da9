/* settings/ — typed, range-checked stores over the host's shared settings area
 * (lib_sharedarea, laid out by the host). */
#ifndef ZENTHRAK_SETTINGS_H
#define ZENTHRAK_SETTINGS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The output code at offset 0x0074, which formatted console output hands to the host. */
int32_t Lib_getoutputcode(void);

#ifdef __cplusplus
}
#endif

#endif
