// Start-up and shut-down: tie the C library to the host, start it, run the application,
// finish the host and leave through the C library's exit.
#include <stdio.h>
#include <stdlib.h>

#include "host.h"

void *lib_sharedarea = nullptr;
int32_t lib_mmxflag = 0;

namespace {

template <class F>
ClibFunction clib(F *function) {
    return reinterpret_cast<ClibFunction>(function);
}

// The first form: the module's allocation, file and process functions, in the host's order.
int32_t hand_over_c_library() {
    return DLL_Initialize2(clib(&malloc), clib(&realloc), clib(&free), clib(&fopen), clib(&fclose),
                           clib(&getenv), clib(&exit), clib(&fwrite), clib(&fread));
}

// The second form: the file-positioning functions alone, which older hosts do not take.
void hand_over_file_positioning() {
    DLL_Initialize2(nullptr, clib(&fseek), clib(&ftell), nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr);
}

constexpr int32_t LAST_HOST_WITHOUT_POSITIONING = 0x20015;

} // namespace

extern "C" void module_main(void) {
    int32_t initialized = hand_over_c_library();
    DLL_InitSystem(initialized);
    if (Lib_hostversion() > LAST_HOST_WITHOUT_POSITIONING) hand_over_file_positioning();
    lib_sharedarea = Lib_sharedarea();
    Lib_cpuprobe();
    int32_t exit_code = app_main();
    DLL_FinishSystem(exit_code);
    exit(exit_code);
}
