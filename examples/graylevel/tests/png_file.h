/* A PNG writer small enough to read at a glance: the pixels are stored, not compressed (a
 * zlib stream of stored blocks), which every PNG reader takes. The tests' pictures are made
 * with it, so the build writes them without any library.
 *   png_write(sink, context, width, height, colour type, depth, samples) */
#ifndef PNG_FILE_H
#define PNG_FILE_H
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Where the bytes go: called with each piece of the file in order. */
typedef void png_sink(void *context, const unsigned char *bytes, size_t size);

/* Writes a PNG of width x height pixels of colour type 0 (gray), 2 (RGB), 4 (gray and alpha)
 * or 6 (RGBA), 8 or 16 bits a sample, from the samples row after row as PNG keeps them
 * (16-bit ones most significant byte first). Returns 0, or -1 (nothing written) for a size
 * below 1 or above 65535, another colour type or depth, or pixels past 2 GiB. */
int png_write(png_sink *sink, void *context, int width, int height, int colour_type, int depth,
              const unsigned char *samples);

#ifdef __cplusplus
}
#endif
#endif
