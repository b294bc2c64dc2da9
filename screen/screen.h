/* screen/ — the screen toolkit: geometry, whole-screen fills and clears.
 *
 * A plane mask selects the bit planes a fill touches (bit 7 text, bit 6 graphics on this
 * device). */
#ifndef ZENTHRAK_SCREEN_H
#define ZENTHRAK_SCREEN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Screen width and height in pixels: the newer size service, or the older one on a host that
 * answers it with SERVICE_UNSUPPORTED. A host that lacks both yields SERVICE_UNSUPPORTED. */
int32_t Lib_screenwidth(void);
int32_t Lib_screenheight(void);

/* Fills the whole screen with `value` in the planes of `mask`; the host's status. */
int32_t Lib_fillscreen(int32_t mask, int32_t value);

/* Clears the planes of `mask`; bit 0 also resets service 454, bit 5 service 455. */
void Lib_clearscreen(int32_t mask);

/* The sequence an application starts with: 211 (32), 200 (224), clear 192, 1010. */
void Lib_resetscreen(void);

#ifdef __cplusplus
}
#endif

#endif
