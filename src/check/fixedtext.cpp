/*
 * Holds the out-of-line parts of fixed notation: the std::to_chars fallback and the run-time
 * dispatch to the template instances.
 */
#include "check/fixedtext.h"

#include <charconv>

namespace fixedtext::detail {

char* WriteLarge(char* p, double value, int decimals) {
    // The limit is one below kMaxChars because the caller's blank already took a byte.
    return std::to_chars(p, p + kMaxChars - 1, value, std::chars_format::fixed, decimals).ptr;
}

} // namespace fixedtext::detail

namespace fixedtext {

char* WriteFixed(char* p, double value, int decimals) {
    using TWriter = char* (*)(char*, double);
    static constexpr TWriter kWriters[] = {
        WriteFixed<0>, WriteFixed<1>, WriteFixed<2>, WriteFixed<3>, WriteFixed<4>,
        WriteFixed<5>, WriteFixed<6>, WriteFixed<7>, WriteFixed<8>, WriteFixed<9>};
    return kWriters[decimals](p, value);
}

} // namespace fixedtext
