#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

// Every keyword of an Orbit Mean-elements Message once, in the order a KVN message writes
// them: its block, whether every message must carry it, its unit, the type and range of
// its value and its meaning in words. The four readers, their checks and the keyword page
// are made from this table, as the TLE's are from its field table (rules/tlefields.h).
namespace ommkeywords {

enum class EBlock {
    Header,
    Metadata,
    MeanElements,
    SpacecraftParameters,
    TleParameters,
    Covariance,
    UserDefined,
};

enum class EType {
    Text,           // free text
    Version,        // "3.0": digits, a point, digits
    Epoch,          // YYYY-MM-DDThh:mm:ss[.f...][Z] or YYYY-DDDThh:mm:ss[.f...][Z]
    ObjectId,       // YYYY-NNNP{PP}, or UNKNOWN
    Classification, // U, C or S
    Integer,        // an optional sign and digits, within +-(2^31 - 1)
    Number,         // an integer, a fixed-point number or one with an exponent
};

enum class ENeed {
    Optional,
    Mandatory,
    // Mandatory for the mean element theories of the TLE: BSTAR and MEAN_MOTION_DDOT for
    // SGP and SGP4, BTERM and AGOM in their place for SGP4-XP, MEAN_MOTION_DOT for both.
    Sgp4,
    Sgp4Xp,
    Sgp4Family,
};

inline constexpr double kNoLimit = std::numeric_limits<double>::infinity();

struct SKeyword {
    const char* name;
    EBlock block;
    ENeed need;
    const char* unit; // as written in brackets in KVN and in XML's units attribute; "" for none
    EType type;
    double least; // the range of a number or integer: least <= value ...
    double most;  // ... and value <= most, or value < most when mostExcluded
    bool mostExcluded;
    const char* words;
};

inline constexpr SKeyword kKeywords[] = {
    {"CCSDS_OMM_VERS", EBlock::Header, ENeed::Mandatory, "", EType::Version, 0, 0, false,
     "the version of the message format"},
    {"COMMENT", EBlock::Header, ENeed::Optional, "", EType::Text, 0, 0, false,
     "a comment, at the start of a block"},
    {"CLASSIFICATION", EBlock::Header, ENeed::Optional, "", EType::Text, 0, 0, false,
     "the message's security classification"},
    {"CREATION_DATE", EBlock::Header, ENeed::Mandatory, "", EType::Epoch, 0, 0, false,
     "when the message was made, UTC"},
    {"ORIGINATOR", EBlock::Header, ENeed::Mandatory, "", EType::Text, 0, 0, false,
     "who made the message"},
    {"MESSAGE_ID", EBlock::Header, ENeed::Optional, "", EType::Text, 0, 0, false,
     "the message's identifier"},

    {"OBJECT_NAME", EBlock::Metadata, ENeed::Mandatory, "", EType::Text, 0, 0, false,
     "the object's name"},
    {"OBJECT_ID", EBlock::Metadata, ENeed::Mandatory, "", EType::ObjectId, 0, 0, false,
     "the international designator: launch year, launch number and piece (1998-067A)"},
    {"CENTER_NAME", EBlock::Metadata, ENeed::Mandatory, "", EType::Text, 0, 0, false,
     "the body the orbit is about: EARTH"},
    {"REF_FRAME", EBlock::Metadata, ENeed::Mandatory, "", EType::Text, 0, 0, false,
     "the reference frame of the elements: TEME"},
    {"REF_FRAME_EPOCH", EBlock::Metadata, ENeed::Optional, "", EType::Epoch, 0, 0, false,
     "the epoch of the reference frame, when it has one"},
    {"TIME_SYSTEM", EBlock::Metadata, ENeed::Mandatory, "", EType::Text, 0, 0, false,
     "the time system of the epochs: UTC"},
    {"MEAN_ELEMENT_THEORY", EBlock::Metadata, ENeed::Mandatory, "", EType::Text, 0, 0, false,
     "the theory the mean elements belong to: SGP, SGP4, SGP4-XP, DSST or USM"},

    {"EPOCH", EBlock::MeanElements, ENeed::Mandatory, "", EType::Epoch, 0, 0, false,
     "the epoch of the elements, UTC"},
    {"SEMI_MAJOR_AXIS", EBlock::MeanElements, ENeed::Optional, "km", EType::Number, 0, kNoLimit,
     false, "the mean semi-major axis, in place of the mean motion (not for SGP4)"},
    {"MEAN_MOTION", EBlock::MeanElements, ENeed::Sgp4Family, "rev/day", EType::Number, 0, kNoLimit,
     false, "the mean motion, revolutions per day"},
    {"ECCENTRICITY", EBlock::MeanElements, ENeed::Mandatory, "", EType::Number, 0, kNoLimit, false,
     "the eccentricity"},
    {"INCLINATION", EBlock::MeanElements, ENeed::Mandatory, "deg", EType::Number, 0, 180, false,
     "the inclination, 0 to 180 degrees"},
    {"RA_OF_ASC_NODE", EBlock::MeanElements, ENeed::Mandatory, "deg", EType::Number, -360, 360,
     true, "the right ascension of the ascending node, degrees"},
    {"ARG_OF_PERICENTER", EBlock::MeanElements, ENeed::Mandatory, "deg", EType::Number, -360, 360,
     true, "the argument of pericenter, degrees"},
    {"MEAN_ANOMALY", EBlock::MeanElements, ENeed::Mandatory, "deg", EType::Number, -360, 360, true,
     "the mean anomaly, degrees"},
    {"GM", EBlock::MeanElements, ENeed::Optional, "km**3/s**2", EType::Number, 0, kNoLimit, false,
     "the gravitational coefficient the elements were made with"},

    {"MASS", EBlock::SpacecraftParameters, ENeed::Optional, "kg", EType::Number, 0, kNoLimit, false,
     "the spacecraft's mass"},
    {"SOLAR_RAD_AREA", EBlock::SpacecraftParameters, ENeed::Optional, "m**2", EType::Number, 0,
     kNoLimit, false, "the area for solar radiation pressure"},
    {"SOLAR_RAD_COEFF", EBlock::SpacecraftParameters, ENeed::Optional, "", EType::Number, 0,
     kNoLimit, false, "the solar radiation pressure coefficient"},
    {"DRAG_AREA", EBlock::SpacecraftParameters, ENeed::Optional, "m**2", EType::Number, 0, kNoLimit,
     false, "the area for atmospheric drag"},
    {"DRAG_COEFF", EBlock::SpacecraftParameters, ENeed::Optional, "", EType::Number, 0, kNoLimit,
     false, "the drag coefficient"},

    {"EPHEMERIS_TYPE", EBlock::TleParameters, ENeed::Optional, "", EType::Integer, 0, 9, false,
     "the ephemeris type: 0 SGP, 2 SGP4, 3 PPT3, 4 SGP4-XP, 6 special perturbations"},
    {"CLASSIFICATION_TYPE", EBlock::TleParameters, ENeed::Optional, "", EType::Classification, 0, 0,
     false, "the classification: U, C or S"},
    {"NORAD_CAT_ID", EBlock::TleParameters, ENeed::Optional, "", EType::Integer, 0, 999999999,
     false, "the catalog number, up to nine digits"},
    {"ELEMENT_SET_NO", EBlock::TleParameters, ENeed::Optional, "", EType::Integer, 0, 9999, false,
     "the element set number, 0 to 9999"},
    {"REV_AT_EPOCH", EBlock::TleParameters, ENeed::Optional, "", EType::Integer, 0, 2147483647,
     false, "the revolution number at the epoch"},
    {"BSTAR", EBlock::TleParameters, ENeed::Sgp4, "1/ER", EType::Number, -kNoLimit, kNoLimit, false,
     "SGP4's drag term, per earth radius"},
    {"BTERM", EBlock::TleParameters, ENeed::Sgp4Xp, "m**2/kg", EType::Number, -kNoLimit, kNoLimit,
     false, "SGP4-XP's ballistic coefficient"},
    {"MEAN_MOTION_DOT", EBlock::TleParameters, ENeed::Sgp4Family, "rev/day**2", EType::Number,
     -kNoLimit, kNoLimit, false,
     "the first derivative of the mean motion, halved as a TLE prints it"},
    {"MEAN_MOTION_DDOT", EBlock::TleParameters, ENeed::Sgp4, "rev/day**3", EType::Number, -kNoLimit,
     kNoLimit, false,
     "the second derivative of the mean motion, divided by six as a TLE prints it"},
    {"AGOM", EBlock::TleParameters, ENeed::Sgp4Xp, "m**2/kg", EType::Number, -kNoLimit, kNoLimit,
     false, "SGP4-XP's solar radiation pressure coefficient"},

    {"COV_REF_FRAME", EBlock::Covariance, ENeed::Optional, "", EType::Text, 0, 0, false,
     "the reference frame of the covariance"},
    {"CX_X", EBlock::Covariance, ENeed::Optional, "km**2", EType::Number, -kNoLimit, kNoLimit,
     false, "covariance of the position"},
    {"CY_X", EBlock::Covariance, ENeed::Optional, "km**2", EType::Number, -kNoLimit, kNoLimit,
     false, "covariance of the position"},
    {"CY_Y", EBlock::Covariance, ENeed::Optional, "km**2", EType::Number, -kNoLimit, kNoLimit,
     false, "covariance of the position"},
    {"CZ_X", EBlock::Covariance, ENeed::Optional, "km**2", EType::Number, -kNoLimit, kNoLimit,
     false, "covariance of the position"},
    {"CZ_Y", EBlock::Covariance, ENeed::Optional, "km**2", EType::Number, -kNoLimit, kNoLimit,
     false, "covariance of the position"},
    {"CZ_Z", EBlock::Covariance, ENeed::Optional, "km**2", EType::Number, -kNoLimit, kNoLimit,
     false, "covariance of the position"},
    {"CX_DOT_X", EBlock::Covariance, ENeed::Optional, "km**2/s", EType::Number, -kNoLimit, kNoLimit,
     false, "covariance of velocity and position"},
    {"CX_DOT_Y", EBlock::Covariance, ENeed::Optional, "km**2/s", EType::Number, -kNoLimit, kNoLimit,
     false, "covariance of velocity and position"},
    {"CX_DOT_Z", EBlock::Covariance, ENeed::Optional, "km**2/s", EType::Number, -kNoLimit, kNoLimit,
     false, "covariance of velocity and position"},
    {"CX_DOT_X_DOT", EBlock::Covariance, ENeed::Optional, "km**2/s**2", EType::Number, -kNoLimit,
     kNoLimit, false, "covariance of the velocity"},
    {"CY_DOT_X", EBlock::Covariance, ENeed::Optional, "km**2/s", EType::Number, -kNoLimit, kNoLimit,
     false, "covariance of velocity and position"},
    {"CY_DOT_Y", EBlock::Covariance, ENeed::Optional, "km**2/s", EType::Number, -kNoLimit, kNoLimit,
     false, "covariance of velocity and position"},
    {"CY_DOT_Z", EBlock::Covariance, ENeed::Optional, "km**2/s", EType::Number, -kNoLimit, kNoLimit,
     false, "covariance of velocity and position"},
    {"CY_DOT_X_DOT", EBlock::Covariance, ENeed::Optional, "km**2/s**2", EType::Number, -kNoLimit,
     kNoLimit, false, "covariance of the velocity"},
    {"CY_DOT_Y_DOT", EBlock::Covariance, ENeed::Optional, "km**2/s**2", EType::Number, -kNoLimit,
     kNoLimit, false, "covariance of the velocity"},
    {"CZ_DOT_X", EBlock::Covariance, ENeed::Optional, "km**2/s", EType::Number, -kNoLimit, kNoLimit,
     false, "covariance of velocity and position"},
    {"CZ_DOT_Y", EBlock::Covariance, ENeed::Optional, "km**2/s", EType::Number, -kNoLimit, kNoLimit,
     false, "covariance of velocity and position"},
    {"CZ_DOT_Z", EBlock::Covariance, ENeed::Optional, "km**2/s", EType::Number, -kNoLimit, kNoLimit,
     false, "covariance of velocity and position"},
    {"CZ_DOT_X_DOT", EBlock::Covariance, ENeed::Optional, "km**2/s**2", EType::Number, -kNoLimit,
     kNoLimit, false, "covariance of the velocity"},
    {"CZ_DOT_Y_DOT", EBlock::Covariance, ENeed::Optional, "km**2/s**2", EType::Number, -kNoLimit,
     kNoLimit, false, "covariance of the velocity"},
    {"CZ_DOT_Z_DOT", EBlock::Covariance, ENeed::Optional, "km**2/s**2", EType::Number, -kNoLimit,
     kNoLimit, false, "covariance of the velocity"},
};

inline constexpr int kKeywordCount = static_cast<int>(std::size(kKeywords));
static_assert(kKeywordCount <= 127);

// User-defined keywords: this prefix and any name after it, in their own block at the end.
inline constexpr std::string_view kUserDefinedPrefix = "USER_DEFINED_";

namespace detail {

// The readers look up every keyword they meet: a hash table of the names, made at compile
// time, finds one with a single comparison where a walk through the table takes dozens.
inline constexpr std::size_t kSlots = 256; // a power of two, over three times the names

constexpr std::size_t Hash(std::string_view name) {
    std::uint32_t h = 2166136261u; // FNV-1a
    for (const char c : name) {
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return h & (kSlots - 1);
}

constexpr std::array<std::string_view, kKeywordCount> Names() {
    std::array<std::string_view, kKeywordCount> names{};
    for (int k = 0; k < kKeywordCount; ++k) {
        names[static_cast<std::size_t>(k)] = kKeywords[k].name;
    }
    return names;
}
inline constexpr std::array<std::string_view, kKeywordCount> kNames = Names();

// Each slot holds a keyword's index, or -1; a name's run of slots starts at its hash.
constexpr std::array<std::int8_t, kSlots> Slots() {
    std::array<std::int8_t, kSlots> table{};
    for (auto& slot : table) {
        slot = -1;
    }
    for (int k = 0; k < kKeywordCount; ++k) {
        std::size_t at = Hash(kNames[static_cast<std::size_t>(k)]);
        while (table[at] >= 0) {
            at = (at + 1) & (kSlots - 1);
        }
        table[at] = static_cast<std::int8_t>(k);
    }
    return table;
}
inline constexpr std::array<std::int8_t, kSlots> kSlotTable = Slots();

} // namespace detail

// The name of the keyword at an index of the table, its length known.
constexpr std::string_view NameOf(int index) {
    return detail::kNames[static_cast<std::size_t>(index)];
}

// The index of a keyword in the table, or -1.
constexpr int IndexOf(std::string_view name) {
    for (std::size_t at = detail::Hash(name);; at = (at + 1) & (detail::kSlots - 1)) {
        const int k = detail::kSlotTable[at];
        if (k < 0 || detail::kNames[static_cast<std::size_t>(k)] == name) {
            return k;
        }
    }
}

constexpr const SKeyword& KeywordNamed(std::string_view name) {
    return kKeywords[IndexOf(name)];
}

// Each name once, and the blocks in their order.
constexpr bool TableIsSound() {
    for (int k = 1; k < kKeywordCount; ++k) {
        if (kKeywords[k].block < kKeywords[k - 1].block || IndexOf(kKeywords[k].name) != k) {
            return false;
        }
    }
    return true;
}
static_assert(TableIsSound());

// The block's name in words, for messages.
constexpr const char* BlockName(EBlock block) {
    switch (block) {
    case EBlock::Header:
        return "header";
    case EBlock::Metadata:
        return "metadata";
    case EBlock::MeanElements:
        return "mean elements";
    case EBlock::SpacecraftParameters:
        return "spacecraft parameters";
    case EBlock::TleParameters:
        return "TLE parameters";
    case EBlock::Covariance:
        return "covariance";
    case EBlock::UserDefined:
        return "user-defined parameters";
    }
    return "";
}

} // namespace ommkeywords
