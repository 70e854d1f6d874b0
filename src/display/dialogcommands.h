#pragma once

#include "rules/tlemodel.h"

// The repairs as the model's words name them in the dialog (the debug grid's cell texts,
// the Faults window, the realign's reasons): its commands.
inline constexpr tlemodel::SCommandNames kDialogCommands = {
    .realignHint = "Realign columns puts it back",
    .fixBlanks = "Clean up text",
    .fixChecksums = "Check Sum",
};
