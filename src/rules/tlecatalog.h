#pragma once

#include "rules/tlefields.h"

#include <cstdint>
#include <string_view>

// The catalog number's field read once, for its value (the element reader, the model) and
// for what each column held (the model's faults): blanks before the number, then digits,
// or in the field's first column the Alpha-5 letter that stands for its two leading digits.
namespace tlecatalog {

// What one column of the field was taken for.
enum class EColumn : std::uint8_t {
    Blank,  // before the number: a blank, or a byte that passes as one (a no-break space)
    Letter, // the Alpha-5 letter
    Digit,
    Zero,     // a zero byte: the line's own fault, read past
    NoLetter, // a capital in the first column that the Alpha-5 form leaves out (I, O)
    NoDigit,  // any other byte after the blanks
};

struct SCatalog {
    // The number, or -1: a column that is none of the number's, a field of blanks alone, or
    // a line that ends inside the field.
    std::int64_t value = -1;
    int columns = 0; // those the line reaches
    EColumn column[tlefields::kCatalogWidth] = {};

    constexpr bool IsBlank() const {
        for (int k = 0; k < columns; ++k) {
            if (column[k] != EColumn::Blank) {
                return false;
            }
        }
        return columns == tlefields::kCatalogWidth;
    }
};

// The largest number the field holds: the last Alpha-5 letter and four nines (Z9999).
inline constexpr std::int64_t kMost =
    (10 + static_cast<std::int64_t>(sizeof tlefields::kAlpha5Letters) - 1) * 10000 - 1;

// The letter that writes the two leading digits of a number from 100000 to kMost in the
// Alpha-5 form; '\0' for any other number.
constexpr char Alpha5Letter(std::int64_t number) {
    return number >= 100000 && number <= kMost ? tlefields::kAlpha5Letters[number / 10000 - 10]
                                               : '\0';
}

// The field's columns of a line, as many as it reaches.
constexpr std::string_view FieldOf(std::string_view line) {
    constexpr auto kFirst = static_cast<std::size_t>(tlefields::kCatalogFirst);
    return line.size() <= kFirst ? std::string_view()
                                 : line.substr(kFirst, tlefields::kCatalogWidth);
}

// Inline: the model reads both lines' fields for every set it diagnoses (a call cost 4% of
// diagnosing invalid sets).
[[gnu::always_inline]] constexpr SCatalog Read(std::string_view field) {
    SCatalog read;
    read.columns = static_cast<int>(field.size() < tlefields::kCatalogWidth
                                        ? field.size()
                                        : std::size_t{tlefields::kCatalogWidth});
    int k = 0;
    for (; k < read.columns && tlefields::PassesAsBlank(field[k]); ++k) {
        read.column[k] = EColumn::Blank;
    }
    bool number = k < read.columns;
    std::int64_t value = 0;
    if (k == 0 && number && tlefields::IsCapital(field[0])) {
        value = tlefields::Alpha5Value(field[0]);
        number = value >= 0;
        read.column[k++] = number ? EColumn::Letter : EColumn::NoLetter;
    }
    for (; k < read.columns; ++k) {
        const char c = field[k];
        if (tlefields::IsDigit(c)) {
            value = value * 10 + (c - '0');
            read.column[k] = EColumn::Digit;
        } else {
            number &= c == '\0';
            read.column[k] = c == '\0' ? EColumn::Zero : EColumn::NoDigit;
        }
    }
    read.value = number && read.columns == tlefields::kCatalogWidth ? value : -1;
    return read;
}

static_assert(Read("25544").value == 25544 && Read("  544").value == 544 &&
              Read("\xA0 544").value == 544 && Read("A0001").value == 100001 &&
              Read("Z9999").value == 339999);
static_assert(kMost == 339999 && Alpha5Letter(99999) == '\0' && Alpha5Letter(100000) == 'A' &&
              Alpha5Letter(180000) == 'J' && Alpha5Letter(kMost) == 'Z' &&
              Alpha5Letter(kMost + 1) == '\0');
static_assert(Read("5    ").value == -1 && Read("     ").value == -1 && Read(" A001").value == -1 &&
              Read("I0001").value == -1 && Read("2554").value == -1 && Read("     ").IsBlank() &&
              !Read("    ").IsBlank());

} // namespace tlecatalog
