// The frame and the image memories as files: the operator's view as PNG, the raw planes as
// PGM, a memory as a gray PNG or PGM, written through output_file.h (never half a file at a
// path).
#pragma once
#include <cstdint>
#include <string>

#include "tolvan/device/planes.h"

namespace tolvan {

class Host;

// Any pixels as a file's bytes: a PNG of 1 (gray) or 3 (RGB) bytes a pixel, empty when it
// could not be encoded; a binary PGM (P5, maxval 255) of one byte a pixel.
std::string png_bytes(const uint8_t *pixels, int width, int height, int channels);
std::string pgm_bytes(const uint8_t *pixels, int width, int height);

// The frame's bytes: what the operator sees as a PNG; every byte of the planes as a binary PGM
// (P5, 512 × 480, maxval 255).
std::string png_of(const Screen &screen);
std::string pgm_of(const Screen &screen);

// Brings the frame up to date and writes it to `path`: true when written, else false after
// reporting on the host's standard error which file is lost and why. For every front end: the
// end of a run, a script's snap and dump, the window's F12.
bool save_screenshot(Host &host, const std::string &path);
bool save_dump(Host &host, const std::string &path);

// The format a saved memory's file name asks for by its ending (.png or .pgm, case aside).
enum class PictureFormat { None, Png, Pgm };
PictureFormat picture_format(const std::string &path);

// Writes image memory n (gray, or binary: 0 black, any other value white) to `path` as the
// name's ending says, as it stands: true when written, else false after reporting which file
// is lost and why (an absent memory among the reasons).
bool save_memory(Host &host, bool binary, int n, const std::string &path);

// Writes `bytes` (the encoding of `what`: "screenshot", "gray memory 3") to `path`: true when
// written, else false after reporting on the host's standard error which file is lost and
// why; empty bytes are an encoding that failed.
bool save_reported(Host &host, const std::string &path, const std::string &what,
                   const std::string &bytes);

} // namespace tolvan
