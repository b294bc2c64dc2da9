// The image-service wrappers: the PLAIN rows of image_services.def are made from the list,
// the rows that send or read other words are written out below them.
#include "image.h"

#include "host/service_call.h"

namespace {

enum Form { STORE_FORM = 0, QUERY_FORM = 1 };
enum Variant { VARIANT0, VARIANT1, VARIANT2, VARIANT3 };

template <class... Args>
int32_t vexa_value(int32_t code, Args... args) {
    return static_cast<int32_t>(zk::issue(DLL_VexaCallBaseFunction, code, args...));
}

template <class... Args>
void vexa_void(int32_t code, Args... args) {
    zk::issue(DLL_VexaCallBaseFunction, code, args...);
}

// Issues the service and gives back one word of the block as the host left it.
template <class... Args>
int32_t vexa_word(int k, int32_t code, Args... args) {
    ServiceBlock block;
    zk::call(DLL_VexaCallBaseFunction, block, code, args...);
    return static_cast<int32_t>(block.word[k]);
}

// The query form of the two-value services: words 2 and 3 out, word 0 the result.
int32_t query_pair(int32_t code, int32_t *v, int32_t *w) {
    ServiceBlock block;
    zk::call(DLL_VexaCallBaseFunction, block, code, int32_t{QUERY_FORM});
    *v = static_cast<int32_t>(block.word[2]);
    *w = static_cast<int32_t>(block.word[3]);
    return static_cast<int32_t>(block.word[0]);
}

// A query form: the host answers the value in word 2, beside the status in word 0.
int32_t vexa_query(int32_t code, int32_t a, int32_t variant, int32_t *out) {
    ServiceBlock block;
    zk::call(DLL_VexaCallBaseFunction, block, code, a, variant);
    *out = static_cast<int32_t>(block.word[2]);
    return static_cast<int32_t>(block.word[0]);
}

} // namespace

extern "C" {

// ---- The plain rows -----------------------------------------------------------------------

#define VEXA_CALL_VALUE(code, args) return vexa_value(code args);
#define VEXA_CALL_NONE(code, args) vexa_void(code args);
#define VEXA_STORE_ARGS , int32_t{STORE_FORM}, v
#define VEXA_PAIR_PLAIN(code, store, query, r)                                                     \
    ZK_RESULT_##r store(int32_t v){VEXA_CALL_##r(code, VEXA_STORE_ARGS)} int32_t query(void) {      \
        return vexa_word(2, code, int32_t{QUERY_FORM});                                            \
    }
#define VEXA_PAIR_OWN(code, store, query, r)
#define IMAGE_PAIR(code, store, store_words, query, query_words, r, made)                          \
    VEXA_PAIR_##made(code, store, query, r)
#define VEXA_SERVICE_PLAIN(code, name, n, r)                                                       \
    ZK_RESULT_##r name(ZK_PARAMS_##n) { VEXA_CALL_##r(code, ZK_ARGS_##n) }
#define VEXA_SERVICE_OWN(code, name, n, r)
#define VEXA_SERVICE_VARIANTS(code, name, n, r)
#define VEXA_SERVICE_OF(made, code, name, n, r) VEXA_SERVICE_##made(code, name, n, r)
#define IMAGE_SERVICE(code, name, words, r, made)                                                  \
    VEXA_SERVICE_OF(made, code, name, ZK_INTS_##words, r)
#define IMAGE_VARIANT(code, variant, name, words)
#include "image_services.def"
#undef IMAGE_PAIR
#undef IMAGE_SERVICE
#undef IMAGE_VARIANT

// ---- Two-form rows that differ ------------------------------------------------------------

void Lib_vexaset4(int32_t v, int32_t w) { vexa_void(4, int32_t{STORE_FORM}, v, w); }
// The second store form: the host is told 1, v, 0 and nothing is read back.
void Lib_vexaalt4(int32_t v) { vexa_void(4, int32_t{QUERY_FORM}, v, 0); }

// The host takes the opposite sense of the caller's flag.
void Lib_vexaset21(int32_t v) { vexa_void(21, int32_t{STORE_FORM}, v == 0 ? 1 : 0); }
int32_t Lib_vexaget21(void) { return vexa_word(2, 21, int32_t{QUERY_FORM}); }

int32_t Lib_vexaset50(int32_t v, int32_t w) { return vexa_value(50, int32_t{STORE_FORM}, v, w); }
int32_t Lib_vexaget50(int32_t *v, int32_t *w) { return query_pair(50, v, w); }
int32_t Lib_vexaset51(int32_t v, int32_t w) { return vexa_value(51, int32_t{STORE_FORM}, v, w); }
int32_t Lib_vexaget51(int32_t *v, int32_t *w) { return query_pair(51, v, w); }

int32_t Lib_vexaset6x(int32_t v) { return Lib_vexaset6(v); }
int32_t Lib_vexaget6x(void) { return Lib_vexaget6(); }

// ---- Variant services -----------------------------------------------------------------------

int32_t Lib_vexa311v0(int32_t a, char *out) {
    int32_t value = 0;
    int32_t status = vexa_query(311, a, VARIANT0, &value);
    *out = static_cast<char>(value & 0xFF);
    return status;
}
int32_t Lib_vexa311v1(int32_t a, int32_t *out) { return vexa_query(311, a, VARIANT1, out); }
int32_t Lib_vexa311v2(int32_t a) { return vexa_value(311, a, int32_t{VARIANT2}); }
int32_t Lib_vexa311v3(int32_t a) { return vexa_value(311, a, int32_t{VARIANT3}); }

// Only the low byte of b reaches the host, zero-extended.
int32_t Lib_vexa312v0(int32_t a, int32_t b) {
    return vexa_value(312, a, int32_t{VARIANT0}, static_cast<int32_t>(b & 0xFF));
}
int32_t Lib_vexa312v1(int32_t a, int32_t *out) { return vexa_query(312, a, VARIANT1, out); }
int32_t Lib_vexa312v2(int32_t a) { return vexa_value(312, a, int32_t{VARIANT2}); }
int32_t Lib_vexa312v3(int32_t a) { return vexa_value(312, a, int32_t{VARIANT3}); }

// ---- Single-form rows that differ ------------------------------------------------------------

// The host takes the fifth argument before the fourth.
int32_t Lib_vexa201(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5, int32_t p6,
                    int32_t p7, const char *p8) {
    return vexa_value(201, p1, p2, p3, p5, p4, p6, p7, p8);
}

// The first two arguments are not sent.
int32_t Lib_vexa230(int32_t, int32_t, int32_t p3, int32_t p4, int32_t p5, int32_t p6) {
    return vexa_value(230, p3, p4, p5, p6);
}

void Lib_vexa300(int32_t *a, int32_t *b, int32_t *c, int32_t *d) {
    ServiceBlock block;
    zk::call(DLL_VexaCallBaseFunction, block, 300);
    *a = static_cast<int32_t>(block.word[1]);
    *b = static_cast<int32_t>(block.word[2]);
    *c = static_cast<int32_t>(block.word[3]);
    *d = static_cast<int32_t>(block.word[4]);
}

int32_t Lib_vexa320(void) { return vexa_word(1, 320); }

void Lib_vexa399(VexaInfo *info) { vexa_void(399, info); }

int32_t Lib_vexa214mode2(int32_t a, int32_t b, int32_t c, int32_t d) {
    return Lib_vexa214(2, a, b, c, d);
}

// ---- The information record ---------------------------------------------------------------

// The record starts cleared, so a host that leaves it alone gives 0 rather than stack bytes.
static int32_t info_word(int k) {
    VexaInfo info = {};
    Lib_vexa399(&info);
    return info.word[k];
}
int32_t Lib_vexainfoa(void) { return info_word(18); }
int32_t Lib_vexainfob(void) { return info_word(19); }
int32_t Lib_vexainfoc(void) { return info_word(20); }

} // extern "C"
