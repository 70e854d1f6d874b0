#pragma once

#include "elements/elements.h"

#include <cstdint>
#include <string>
#include <vector>

// Writes a set of elements as a TLE: a name line (when the set has a name) and two element
// lines of 69 columns with their checksum digits.
//
// Every field is written in one form: right-aligned numbers padded with blanks (the catalog
// number with zeros), a blank for a positive sign, a zero exponent as "+0", the ephemeris
// type as its digit. A set read from a TLE in that form comes back byte for byte; one
// written otherwise comes back in that form. What the TLE's columns cannot hold exactly
// (more digits than a field keeps, a catalog number past 99999) is rounded or written
// otherwise, and each such change is listed.
namespace tlewriter {

struct SOptions {
    // 0 to 999: a catalog number past what a TLE can carry is written as 98000 + this.
    int nFictiveId = -1;
};

// A value that the TLE's columns could not keep as it was: the OMM keyword, the value as the
// set gave it and as the TLE writes it.
struct SRounding {
    const char* keyword;
    std::string strFrom;
    std::string strTo;
};

enum class ERefusal {
    None,
    CatalogTooLarge, // past 339999 (or below 0) and no fictive number asked for
    Unwritable,      // a value that no field can hold (a year past 2056, a mean motion of 100)
};

struct STle {
    std::string strName; // empty: no name line
    std::string strLine1;
    std::string strLine2;
    // The elements as the lines hold them: a reader of the lines gets these.
    SElements written;
    std::vector<SRounding> roundings;
    // What was written otherwise than given, in words ("NORAD_CAT_ID 123456 written as
    // Alpha-5 C3456").
    std::vector<std::string> notes;
    bool bAlpha5 = false;
    bool bFictive = false;
    ERefusal refusal = ERefusal::None;
    std::string strError; // the refusal in words, naming the keyword
};

// Writes the set; false (with the refusal) when it cannot be written at all.
bool Write(const SElements& elements, const SOptions& options, STle& tle);

// The catalog field of a number from 0 to 339999: five digits, or Alpha-5 from 100000.
std::string CatalogField(std::int64_t number);
inline constexpr std::int64_t kMaxAlpha5 = 339999;

// The whole text: the name line (if any) and both element lines, each ended by '\n'.
std::string Text(const STle& tle);
// The same, after what out holds.
void AppendText(const STle& tle, std::string& out);

} // namespace tlewriter
