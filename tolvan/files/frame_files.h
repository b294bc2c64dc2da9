// The frame as files: the operator's view as PNG, the raw planes as PGM, written through
// output_file.h (never half a file at a path).
#pragma once
#include <string>

#include "tolvan/device/planes.h"

namespace tolvan {

class Host;

// The file's bytes: what the operator sees as a PNG; every byte of the planes as a binary PGM
// (P5, 512 × 480, maxval 255).
std::string png_of(const Screen &screen);
std::string pgm_of(const Screen &screen);

// Brings the frame up to date and writes it to `path`: true when written, else false after
// reporting on the host's standard error which file is lost and why. For every front end: the
// end of a run, a script's snap and dump, the window's F12.
bool save_screenshot(Host &host, const std::string &path);
bool save_dump(Host &host, const std::string &path);

} // namespace tolvan
