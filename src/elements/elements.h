#pragma once

#include <cstdint>
#include <string>

// The epoch exactly as a set writes it, so that a writer of the same form gives the same
// digits back: the day of the year and the time of day in the text's own digits. A TLE
// writes the time as a decimal fraction of the day ("264.51782528"); an OMM as hours,
// minutes and seconds with a decimal fraction of the second ("10:34:41.4264").
struct SEpoch {
    int nYear = 0;              // four digits
    int nDayOfYear = 0;         // whole days: 1 is 1 January
    bool bClock = false;        // false: nFraction is of the day; true: of a second after ...
    int nSecondOfDay = 0;       // ... this many whole seconds from 0h
    std::int64_t nFraction = 0; // the digits after the point as an integer ...
    int nFractionDigits = 0;    // ... and how many there are (at most kMaxFractionDigits)

    static constexpr int kMaxFractionDigits = 18;
};

// One set of mean elements, whatever format it came in: the TLE reader and the OMM readers
// fill it, the writers write from it and the orbit model takes it. Values are in the units
// both formats write: degrees, revolutions per day, and the mean motion's derivatives as a
// TLE prints them (the first halved, the second divided by six).
struct SElements {
    static constexpr std::int64_t kNotGiven = -1;

    std::int64_t nCatalogNumber = kNotGiven; // up to nine digits
    std::string strName;                     // the object's name, when the set has one
    // The international designator in its long form ("1998-067A") when it reads as one,
    // else as the set writes it; empty when the set gives none.
    std::string strDesignator;
    char cClassification = 'U';
    int nEphemerisType = 0; // 0 SGP, 2 SGP4, 3 PPT3, 4 SGP4-XP, 6 special perturbations
    std::int64_t nElementSetNumber = kNotGiven;
    std::int64_t nRevolutionNumber = kNotGiven; // at the epoch

    SEpoch epoch;
    double dMeanMotion = 0; // rev/day
    double dEccentricity = 0;
    double dInclination = 0; // degrees
    double dRaan = 0;        // right ascension of the ascending node, degrees
    double dArgPerigee = 0;  // degrees
    double dMeanAnomaly = 0; // degrees

    double dMeanMotionDot = 0;  // first derivative of the mean motion / 2, rev/day^2
    double dMeanMotionDDot = 0; // second derivative / 6, rev/day^3
    double dBstar = 0;          // drag term, 1/earth radii
    // The SGP4-XP theory's drag and solar radiation terms in their place (m^2/kg).
    double dBterm = 0;
    double dAgom = 0;

    static constexpr int kSgp4Xp = 4;
};

namespace elements {

// The epoch as a day of the year with its fraction (1.0 being 1 January 0h), the double
// nearest the written value.
double DayOfYear(const SEpoch& epoch);

// The epoch in microseconds from 1970-01-01 UTC: exact from the digits (a hundred-millionth
// of a day is 864 microseconds), rounded to the microsecond when more digits are given.
std::int64_t Microseconds(const SEpoch& epoch);

} // namespace elements
