/*
 * Tests decimalreader::Read. It takes a text and a flag saying whether an exponent is allowed,
 * stores the value and the digit counts before and after the point in an SForm, and returns an
 * EDecimal verdict. A table fixes the verdict, value and form for each accepted shape and for the
 * neighbours it refuses, including underflow to zero and overflow. A random test with a fixed seed
 * then checks that each accepted number equals what std::from_chars gives for the same text, sign
 * included, with extra cases around 2^53.
 */
#include "elements/decimalreader.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

namespace {

using decimalreader::EDecimal;

// What the standard library makes of the text without its sign, the sign put back.
double Library(const std::string& text, bool exponent) {
    // Index of the first character that is not a sign, 1 for "-12.5"; the sign is handled here and
    // never passed to from_chars.
    const std::size_t signs = text.find_first_not_of("+-");
    double value = 0;
    // The general format accepts an exponent and the fixed format does not, which matches the
    // reader's exponent flag.
    std::from_chars(text.data() + signs, text.data() + text.size(), value,
                    exponent ? std::chars_format::general : std::chars_format::fixed);
    // Negating after parsing keeps -0.0 for a text such as "-0.", which the sign-bit check needs.
    return text[0] == '-' ? -value : value;
}

// The forms each syntax takes, how they were written, and what lies beyond a double.
TEST(DecimalReader, FormsAndRanges) {
    const struct {
        const char* text;
        bool exponent;
        EDecimal read;
        double value;
        int before;
        int after;
    } cases[] = {
        {"15.49496548", true, EDecimal::Good, 15.49496548, 2, 8},
        {".1845686", true, EDecimal::Good, 0.1845686, 0, 7},
        {"5.", false, EDecimal::Good, 5, 1, 0},
        {"-0.11606E-4", true, EDecimal::Good, -0.11606e-4, 1, 5},
        {"-1.5e+2", true, EDecimal::Good, -150, 1, 1},
        {"+0", true, EDecimal::Good, 0, 1, 0},
        {"0e999999999", true, EDecimal::Good, 0, 1, 0},
        {"1e-400", true, EDecimal::Underflow, 0, 1, 0},
        {"0.1e-323", true, EDecimal::Underflow, 0, 1, 1},
        {"1e400", true, EDecimal::Overflow, 0, 1, 0},
        {"1e3", false, EDecimal::Bad, 0, 1, 0},
        {"1e", true, EDecimal::Bad, 0, 1, 0},
        {"1e+", true, EDecimal::Bad, 0, 1, 0},
        {".", true, EDecimal::Bad, 0, 0, 0},
        {"-", true, EDecimal::Bad, 0, 0, 0},
        {"", true, EDecimal::Bad, 0, 0, 0},
        {"1.2.3", true, EDecimal::Bad, 0, 1, 1},
        {"+-1", true, EDecimal::Bad, 0, 0, 0},
        {" 1", true, EDecimal::Bad, 0, 0, 0},
        {"1 ", true, EDecimal::Bad, 0, 1, 0},
        {"inf", true, EDecimal::Bad, 0, 0, 0},
        {"0x1p3", true, EDecimal::Bad, 0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The 99 preset is compared only where a value is expected, that is, for Good and
        // Underflow.
        double value = 99;
        decimalreader::SForm form;
        EXPECT_EQ(decimalreader::Read(c.text, c.exponent, value, form), c.read);
        if (c.read == EDecimal::Good || c.read == EDecimal::Underflow) {
            EXPECT_EQ(value, c.value);
        }
        // A Bad read's form is never compared, so the before and after columns of those rows go
        // unchecked.
        if (c.read != EDecimal::Bad) {
            EXPECT_EQ(form.before, c.before);
            EXPECT_EQ(form.after, c.after);
        }
    }
}

// Whatever way a number goes (worked out here or by the library), it is the library's
// nearest double: random numbers of every length and power, near the fast way's limits
// (15 to 20 digits, 2^53, powers of ten of 22 and 23) most of all.
TEST(DecimalReader, EveryNumberIsTheNearestDouble) {
    std::mt19937_64 random(7);
    const auto digits = [&random](int count) {
        std::string text;
        for (int k = 0; k < count; ++k) {
            text += static_cast<char>('0' + random() % 10);
        }
        return text;
    };
    for (int trial = 0; trial < 200000; ++trial) {
        // From one to 22 digits, with the point anywhere from before the first digit to after the
        // last.
        const int length = 1 + static_cast<int>(random() % 22);
        std::string text = random() % 2 ? "-" : "";
        std::string number = digits(length);
        const auto point = static_cast<std::size_t>(random() % (number.size() + 1));
        number.insert(point, ".");
        if (number == ".") {
            number = "0.";
        }
        text += number;
        // Exponents run from -30 to 30 and appear only when the reader is told to accept one.
        const bool exponent = random() % 2 == 0;
        if (exponent) {
            text +=
                (random() % 2 ? "e" : "E") + std::to_string(static_cast<int>(random() % 61) - 30);
        }
        double value = 0;
        decimalreader::SForm form;
        ASSERT_EQ(decimalreader::Read(text, exponent, value, form), EDecimal::Good) << text;
        const double expected = Library(text, exponent);
        ASSERT_EQ(value, expected) << text;
        // EXPECT_EQ treats 0.0 and -0.0 as equal, so the sign bit is compared on its own.
        ASSERT_EQ(std::signbit(value), std::signbit(expected)) << text;
    }
    // Mantissas at 2^53 and past it.
    for (std::uint64_t m = (std::uint64_t{1} << 53) - 3; m < (std::uint64_t{1} << 53) + 4; ++m) {
        // Seven mantissas, from 2^53-3 to 2^53+3, each with six tails, make 42 texts.
        for (const char* tail : {"", ".0", "e-22", "e22", "e-23", "e23"}) {
            const std::string text = std::to_string(m) + tail;
            double value = 0;
            decimalreader::SForm form;
            ASSERT_EQ(decimalreader::Read(text, true, value, form), EDecimal::Good) << text;
            ASSERT_EQ(value, Library(text, true)) << text;
        }
    }
}

} // namespace
