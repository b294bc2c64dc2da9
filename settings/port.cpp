// The current port's settings: each setter rewrites the whole record of the port held at the
// current-port word, so the record's own checks decide the result.
#include "area.h"
#include "settings.h"

using checks::in_range;

namespace {

int32_t current_port(void) { return area::read_word(layout::CURRENT_PORT); }

// Rewrites one word of the current port's record; -1 for a port out of range.
int32_t rewrite(int32_t PortSettings::*field, int32_t value) {
    int32_t port = current_port();
    PortSettings copy;
    if (Lib_getportsettings(port, &copy) != 0) return -1;
    copy.*field = value;
    return Lib_setportsettings(port, &copy);
}

// One word of a fresh copy of the record; 0 for a port out of range.
int32_t read_field(int32_t PortSettings::*field) {
    PortSettings copy{};
    Lib_getportsettings(current_port(), &copy);
    return copy.*field;
}

} // namespace

extern "C" {

int32_t Lib_setbaudrate(int32_t rate) {
    if (!checks::in_list(checks::BAUD_RATES, rate)) return -1;
    return rewrite(&PortSettings::baud_rate, rate);
}
int32_t Lib_getbaudrate(void) { return read_field(&PortSettings::baud_rate); }

int32_t Lib_setdatabits(int32_t bits) {
    if (!checks::in_list(checks::DATA_BITS, bits)) return -1;
    return rewrite(&PortSettings::data_bits, bits);
}
int32_t Lib_getdatabits(void) { return read_field(&PortSettings::data_bits); }

int32_t Lib_setportoptiona(int32_t v) {
    if (!in_range(v, 0, 2)) return -1;
    return rewrite(&PortSettings::option_a, v);
}
int32_t Lib_getportoptiona(void) { return read_field(&PortSettings::option_a); }

int32_t Lib_setportoptionb(int32_t v) {
    if (!in_range(v, 0, 2)) return -1;
    return rewrite(&PortSettings::option_b, v);
}
int32_t Lib_getportoptionb(void) { return read_field(&PortSettings::option_b); }

int32_t Lib_setportoptionc(int32_t v) { return rewrite(&PortSettings::option_c, v); }
int32_t Lib_getportoptionc(void) { return read_field(&PortSettings::option_c); }

} // extern "C"
