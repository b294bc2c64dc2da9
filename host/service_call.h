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

using Entry = int32_t (*)(ServiceBlock *);

// Fills the caller's block, not cleared first (code in word 0, argument k in word k), and
// calls the entry with it. For services that answer in words 1 and up: the caller reads them
// from the block afterwards.
template <class... Args>
inline void call(Entry entry, ServiceBlock &block, int32_t code, Args... args) {
    static_assert(sizeof...(Args) <= 13, "a service takes at most 13 words");
    block.word[0] = code;
    int k = 1;
    ((block.word[k++] = to_word(args)), ...);
    entry(&block);
}

// One block in the caller's frame. Returns word 0 as the host left it.
template <class... Args>
inline HostWord issue(Entry entry, int32_t code, Args... args) {
    ServiceBlock block;
    call(entry, block, code, args...);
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

} // namespace zk

// The table-made wrappers (user_services.def, image/image_services.def): the parameters
// p1..pn of a wrapper that takes n, its result type, and the same parameters as arguments
// after the code. The public headers declare each of them on a line of its own.
#define ZK_PARAMS_0 void
#define ZK_PARAMS_1 int32_t p1
#define ZK_PARAMS_2 ZK_PARAMS_1, int32_t p2
#define ZK_PARAMS_3 ZK_PARAMS_2, int32_t p3
#define ZK_PARAMS_4 ZK_PARAMS_3, int32_t p4
#define ZK_PARAMS_5 ZK_PARAMS_4, int32_t p5
#define ZK_PARAMS_6 ZK_PARAMS_5, int32_t p6
#define ZK_PARAMS_7 ZK_PARAMS_6, int32_t p7
#define ZK_PARAMS_8 ZK_PARAMS_7, int32_t p8
#define ZK_PARAMS_9 ZK_PARAMS_8, int32_t p9
#define ZK_PARAMS_10 ZK_PARAMS_9, int32_t p10
#define ZK_PARAMS_11 ZK_PARAMS_10, int32_t p11
#define ZK_PARAMS_12 ZK_PARAMS_11, int32_t p12
#define ZK_PARAMS_13 ZK_PARAMS_12, int32_t p13
#define ZK_RESULT_VALUE int32_t
#define ZK_RESULT_NONE void

// How many parameters a row of user_services.def gives a PLAIN wrapper: its words, every
// one an int, as a count.
#define ZK_INTS_ 0
#define ZK_INTS_i 1
#define ZK_INTS_ii 2
#define ZK_INTS_iii 3
#define ZK_INTS_iiii 4
#define ZK_INTS_iiiii 5
#define ZK_INTS_iiiiii 6
#define ZK_INTS_iiiiiii 7
#define ZK_INTS_iiiiiiii 8
#define ZK_INTS_iiiiiiiii 9
#define ZK_INTS_iiiiiiiiii 10
#define ZK_INTS_iiiiiiiiiii 11
#define ZK_INTS_iiiiiiiiiiii 12
#define ZK_INTS_iiiiiiiiiiiii 13

#define ZK_ARGS_0
#define ZK_ARGS_1 , p1
#define ZK_ARGS_2 ZK_ARGS_1, p2
#define ZK_ARGS_3 ZK_ARGS_2, p3
#define ZK_ARGS_4 ZK_ARGS_3, p4
#define ZK_ARGS_5 ZK_ARGS_4, p5
#define ZK_ARGS_6 ZK_ARGS_5, p6
#define ZK_ARGS_7 ZK_ARGS_6, p7
#define ZK_ARGS_8 ZK_ARGS_7, p8
#define ZK_ARGS_9 ZK_ARGS_8, p9
#define ZK_ARGS_10 ZK_ARGS_9, p10
#define ZK_ARGS_11 ZK_ARGS_10, p11
#define ZK_ARGS_12 ZK_ARGS_11, p12
#define ZK_ARGS_13 ZK_ARGS_12, p13

#endif
