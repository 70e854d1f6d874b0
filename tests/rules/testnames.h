#pragma once

#include "rules/tlemodel.h"

// A front end's names of the repairs for the tests of the core: made up, so that a test
// sees the words take them from the caller rather than know any front end's.
inline constexpr tlemodel::SCommandNames kTestNames = {
    .realignHint = "try REALIGN",
    .fixBlanks = "FIX-BLANKS",
    .fixChecksums = "FIX-CHECKSUMS",
};
