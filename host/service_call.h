// Filling and issuing one service block: the single pattern behind every wrapper.
// Internal to the module; applications use the wrappers of host.h.
#ifndef ZENTHRAK_SERVICE_CALL_H
#define ZENTHRAK_SERVICE_CALL_H

#include <cstdint>
#include <type_traits>

#include "service_block.h"

namespace zk {

// Values are stored sign-extended, characters zero-extended, addresses as they are.
inline HostWord to_word(int32_t v) { return static_cast<HostWord>(v); }
inline HostWord to_word(char c) { return static_cast<HostWord>(static_cast<unsigned char>(c)); }
template <class T>
inline HostWord to_word(T *p) {
    return static_cast<HostWord>(reinterpret_cast<intptr_t>(p));
}

// One block in the caller's frame, not cleared: code in word 0, argument k in word k.
// Returns word 0 as the host left it.
template <class... Args>
inline HostWord issue(int32_t (*entry)(ServiceBlock *), int32_t code, Args... args) {
    static_assert(sizeof...(Args) <= 13, "a service takes at most 13 words");
    ServiceBlock block;
    block.word[0] = code;
    int k = 1;
    ((block.word[k++] = to_word(args)), ...);
    entry(&block);
    return block.word[0];
}

template <class... Args>
inline int32_t user_value(int32_t code, Args... args) {
    return static_cast<int32_t>(issue(DLL_UserCallBaseFunction, code, args...));
}

template <class... Args>
inline void *user_address(int32_t code, Args... args) {
    return reinterpret_cast<void *>(
        static_cast<intptr_t>(issue(DLL_UserCallBaseFunction, code, args...)));
}

template <class... Args>
inline void user_void(int32_t code, Args... args) {
    issue(DLL_UserCallBaseFunction, code, args...);
}

}  // namespace zk

#endif
