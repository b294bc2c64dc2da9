// libFuzzer target: the script reader on any text. A script is taken or refused with one
// "NAME:LINE: what is wrong" line, which stays short and holds no control byte whatever the
// input (the bad word is quoted, cut and escaped); every step taken stands on a line that is
// there.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tolvan/frontends/script_player.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    std::vector<tolvan::ScriptStep> steps;
    std::string error;
    const bool taken = tolvan::parse_script(text, "fuzz", steps, error);
    // Every line ends at LF, CR LF or CR: there are at most as many lines as line ends + 1.
    size_t lines = 1;
    for (size_t i = 0; i < size; ++i)
        lines += data[i] == '\n' || (data[i] == '\r' && (i + 1 == size || data[i + 1] != '\n'));
    for (const tolvan::ScriptStep &s : steps)
        if (s.line < 1 || static_cast<size_t>(s.line) > lines) std::abort();
    if (taken) {
        if (!error.empty()) std::abort();
        return 0;
    }
    if (error.rfind("fuzz:", 0) != 0 || error.size() > 400) std::abort();
    for (unsigned char c : error)
        if (c < 0x20 || c == 0x7F) std::abort();
    return 0;
}
