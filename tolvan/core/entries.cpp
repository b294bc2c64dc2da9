// The host's six entries, as the module binds them: each forwards to the installed Host.
#include <cstdlib>

#include "tolvan/core/host_system.h"

namespace {

// A module started without a front end's host: there is no one to tell, and nothing to serve.
[[noreturn, gnu::cold, gnu::noinline]] void no_host() { std::abort(); }

tolvan::Host &host() {
    tolvan::Host *h = tolvan::current_host();
    if (!h) [[unlikely]]
        no_host();
    return *h;
}

} // namespace

extern "C" {

int32_t DLL_Initialize2(ClibFunction f1, ClibFunction f2, ClibFunction f3, ClibFunction f4,
                        ClibFunction f5, ClibFunction f6, ClibFunction f7, ClibFunction f8,
                        ClibFunction f9) {
    const ClibFunction table[9] = {f1, f2, f3, f4, f5, f6, f7, f8, f9};
    return host().initialize(table);
}

int32_t DLL_InitSystem(int32_t value) { return host().init_system(value); }

int32_t DLL_FinishSystem(int32_t exit_code) {
    host().finish_system(exit_code);
    return 0;
}

int32_t DLL_UserCallBaseFunction(ServiceBlock *block) { return host().call_user(*block); }

int32_t DLL_VexaCallBaseFunction(ServiceBlock *block) { return host().call_image(*block); }

// Bound for the module, which never calls it: a call is the module's fault, reported.
int32_t DLL_VexaExtendCallBaseFunction(void) {
    host().report("the module called DLL_VexaExtendCallBaseFunction, which serves nothing");
    return 0;
}

} // extern "C"
