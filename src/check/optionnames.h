#pragma once

#include "rules/tlemodel.h"

// The repairs as the model's words name them to a command-line user: its options. A test
// holds them to the option table.
inline constexpr tlemodel::SCommandNames kOptionNames = {
    .realignHint = "try --realign",
    .fixBlanks = "--fix-blanks",
    .fixChecksums = "--fix-checksums",
};
