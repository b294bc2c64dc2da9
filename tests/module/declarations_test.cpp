// The public headers declare every table-made wrapper on a line of its own, where grep and an
// editor find it; the library makes the definitions from the tables. Each row of a table must
// have its declaration, of the type the row gives: a missing or different one fails the build
// here. (A declaration of a different type than its definition already fails the library's
// own build, and a declaration without a definition fails the installed package's link test.)
#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>

#include "host/host.h"
#include "image/image.h"

// Whether a table helper leaks out of the public headers into an application's namespace
// (looked at before the library's own table macros come in).
#if defined(USER_SERVICE) || defined(IMAGE_PAIR) || defined(IMAGE_SERVICE) ||                        \
    defined(IMAGE_VARIANT) || defined(ZK_PARAMS_1) || defined(ZK_RESULT_NONE) || defined(ZK_INTS_i)
constexpr bool kTableMacrosLeak = true;
#else
constexpr bool kTableMacrosLeak = false;
#endif

#include "host/service_call.h"

namespace {

// R(int32_t, ..., int32_t) with n parameters.
template <class R, std::size_t N, class... P>
struct IntsFunction : IntsFunction<R, N - 1, int32_t, P...> {};
template <class R, class... P>
struct IntsFunction<R, 0, P...> {
    using type = R(P...);
};
template <class R, std::size_t N>
using Ints = typename IntsFunction<R, N>::type;

#define ROW_TYPE_NONE void

// A PLAIN row's wrapper has the row's type; every OWN row's wrapper is declared.
#define ROW_TYPE_VALUE int32_t
#define CHECK_PLAIN(code, name, n, r)                                                              \
    static_assert(std::is_same_v<decltype(name), Ints<ROW_TYPE_##r, n>>,                           \
                  "host.h declares " #name " otherwise than its row");
#define CHECK_OWN(code, name, n, r)                                                                \
    static_assert(sizeof(&name) > 0, "host.h declares " #name);
#define CHECK_INLINE(code, name, n, r)
#define CHECK_ROW(made, code, name, n, r) CHECK_##made(code, name, n, r)
#define USER_SERVICE(code, name, words, r, made) CHECK_ROW(made, code, name, ZK_INTS_##words, r)
#include "host/user_services.def"
#undef USER_SERVICE

#define PAIR_PLAIN(store, query, r)                                                                \
    static_assert(std::is_same_v<decltype(store), Ints<ROW_TYPE_##r, 1>>,                          \
                  "image.h declares " #store " otherwise than its row");                           \
    static_assert(std::is_same_v<decltype(query), Ints<int32_t, 0>>,                               \
                  "image.h declares " #query " otherwise than its row");
#define PAIR_OWN(store, query, r)                                                                  \
    static_assert(sizeof(&store) > 0 && sizeof(&query) > 0, "image.h declares " #store);
#define IMAGE_PAIR(code, store, store_words, query, query_words, r, made)                          \
    PAIR_##made(store, query, r)
#define CHECK_VARIANTS(code, name, n, r)
#define IMAGE_VARIANT(code, variant, name, words)                                                  \
    static_assert(sizeof(&name) > 0, "image.h declares " #name);
#define IMAGE_SERVICE(code, name, words, r, made) CHECK_ROW(made, code, name, ZK_INTS_##words, r)
#include "image/image_services.def"
#undef IMAGE_PAIR
#undef IMAGE_SERVICE
#undef IMAGE_VARIANT

} // namespace

// No table helper is left behind in an application's namespace.
TEST(Declarations, PublicHeadersDefineNoTableMacros) {
    EXPECT_FALSE(kTableMacrosLeak) << "a table macro leaks out of the public headers";
}
