/*
 * Reads plain decimal text through the shared decimal reader; the caller's value changes only on a
 * good read.
 */
#include "elements/plaindecimal.h"

#include "elements/decimalreader.h"

namespace plaindecimal {

bool Read(std::string_view text, double& value) {
    decimalreader::SForm form;
    double read = 0;
    if (decimalreader::Read(text, false, read, form) != decimalreader::EDecimal::Good) {
        return false;
    }
    value = read;
    return true;
}

} // namespace plaindecimal
