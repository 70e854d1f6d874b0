// Writes the OMM keyword page (docs/omm-keywords.md) from the keyword table, so that the
// page says what the readers check: `orvanta-omm-keywords > docs/omm-keywords.md`.
// tests/omm_keywords_page.sh fails when the page differs from what this writes.
#include "omm/ommkeywords.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

using ommkeywords::EBlock;
using ommkeywords::ENeed;
using ommkeywords::EType;

// Gives the words of the Need column for each need; a value outside the switch falls through to an
// empty cell instead of failing.
const char* Need(ENeed need) {
    switch (need) {
    case ENeed::Optional:
        return "optional";
    case ENeed::Mandatory:
        return "mandatory";
    case ENeed::Sgp4:
        return "mandatory for SGP and SGP4";
    case ENeed::Sgp4Xp:
        return "mandatory for SGP4-XP";
    case ENeed::Sgp4Family:
        return "mandatory for SGP, SGP4 and SGP4-XP";
    }
    return "";
}

// Gives the Value column's description of each type, with the accepted text shapes in backticks;
// an unlisted type gives an empty cell.
const char* Type(EType type) {
    switch (type) {
    case EType::Text:
        return "text";
    case EType::Version:
        return "version (`3.0`)";
    case EType::Epoch:
        return "epoch (`YYYY-MM-DDThh:mm:ss[.f][Z]` or `YYYY-DDDThh:mm:ss[.f][Z]`)";
    case EType::ObjectId:
        return "designator (`YYYY-NNNP{PP}`) or `UNKNOWN`";
    case EType::Classification:
        return "`U`, `C` or `S`";
    case EType::Integer:
        return "integer";
    case EType::Number:
        return "number";
    }
    return "";
}

// Prints a bound with up to 15 significant digits, so 0.5 prints as "0.5" and 1e-5 as "1e-05"; an
// infinite bound stands for no bound and gives an empty string, which Range reads as "open on this
// side".
std::string Limit(double value) {
    if (std::isinf(value)) {
        return "";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

// Only integer and number keywords get a range. For example, least 0 and most 360 with
// mostExcluded gives "0 to 360 (excluded)", least 0 with an infinite most gives "0 or more", an
// infinite least with most 180 gives "up to 180", and both infinite give "any".
std::string Range(const ommkeywords::SKeyword& k) {
    if (k.type != EType::Integer && k.type != EType::Number) {
        return "";
    }
    const std::string least = Limit(k.least);
    const std::string most = Limit(k.most);
    if (least.empty() && most.empty()) {
        return "any";
    }
    if (most.empty()) {
        return least + " or more";
    }
    return (least.empty() ? std::string("up to ") : least + " to ") + most +
           (k.mostExcluded ? " (excluded)" : "");
}

} // namespace

int main() {
    std::puts("# The OMM keywords\n");
    std::puts("Written by `orvanta-omm-keywords` from the keyword table (`src/omm/ommkeywords.h`)"
              " that the\nfour readers check every message against; a test fails when this page"
              " differs from it.\nBeside it, [the field rules](field-rules.md) of the TLE.\n");
    std::puts(
        "Units, where a keyword has one, are written in brackets after a KVN value (`[deg]`) and"
        " must\nthen be exactly these; XML may give them in a `units` attribute.\n");
    // The starting block only fills the variable; `first` forces the first heading whatever block
    // the table opens with.
    EBlock block = EBlock::UserDefined;
    bool first = true;
    for (const ommkeywords::SKeyword& k : ommkeywords::kKeywords) {
        // A heading starts whenever the block changes, so the keywords of one block must stand
        // together in the table, or that block gets two sections.
        if (first || k.block != block) {
            block = k.block;
            // The heading is the block's name with its first letter upper-cased, so a name such as
            // "metadata" becomes "## Metadata"; every heading but the first gets a blank line
            // before it, and BlockName must not give an empty name.
            std::printf("%s## %c%s\n\n", first ? "" : "\n",
                        std::toupper(static_cast<unsigned char>(ommkeywords::BlockName(block)[0])),
                        ommkeywords::BlockName(block) + 1);
            std::puts("| Keyword | Need | Unit | Value | Range | Meaning |");
            std::puts("|---|---|---|---|---|---|");
            first = false;
        }
        // The temporary string that wraps the unit in backticks lives until the end of the full
        // expression, so its c_str() stays valid while printf reads it.
        std::printf("| `%s` | %s | %s | %s | %s | %s |\n", k.name, Need(k.need),
                    k.unit[0] != '\0' ? (std::string("`") + k.unit + "`").c_str() : "",
                    Type(k.type), Range(k).c_str(), k.words);
    }
    // The prefix is printed by its length with %.*s, since the data of a string view need not end
    // in a zero byte.
    std::printf("\nUser-defined keywords (`%.*s...`) are read and kept, in a block of their own at "
                "the end.\n",
                static_cast<int>(ommkeywords::kUserDefinedPrefix.size()),
                ommkeywords::kUserDefinedPrefix.data());
    return 0;
}
