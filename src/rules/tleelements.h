#pragma once

#include <cstdint>
#include <string_view>

// The orbital elements of a TLE pair as numbers, in the units the lines write them.
//
// The reader takes each field at its fixed columns and only asks that it reads as a
// number: the column rules (blanks, checksum, catalog) are the model's business, so a set
// whose checksum alone is wrong still gives its elements.
struct STleElements {
    int nEpochYear = 0;               // four digits: 57 to 99 are 19xx, 00 to 56 are 20xx
    double dEpochDay = 0;             // day of the year, 1.0 being 1 January 0h UTC
    std::int64_t nEpochDayNumber = 0; // the whole days of that field
    std::int64_t nEpochFraction = 0;  // its fraction digits as an integer ...
    int nEpochFractionDigits = 0;     // ... and how many there are
    double dMeanMotionDot = 0;        // first derivative of the mean motion / 2, rev/day^2
    double dMeanMotionDDot = 0;       // second derivative / 6, rev/day^3
    double dBstar = 0;                // drag term, 1/earth radii
    char cEphemerisType = ' ';
    double dInclination = 0; // degrees
    double dRaan = 0;        // right ascension of the ascending node, degrees
    double dEccentricity = 0;
    double dArgPerigee = 0;  // degrees
    double dMeanAnomaly = 0; // degrees
    double dMeanMotion = 0;  // rev/day
};

namespace tleelements {

// Reads the element fields of both lines; false when one of them is not a number or
// lies beyond its line's end.
bool Read(std::string_view line1, std::string_view line2, STleElements& elements);

} // namespace tleelements
