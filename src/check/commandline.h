#pragma once

#include "check/optiontable.h"

#include <cstdio>

namespace commandline {

// Reads orvanta-check's arguments and environment into settings by the option table. Returns
// -1 when the run should go on, or the exit status when it ends here: 0 after --help or
// --version (printed on standard output), kExitError after a usage error (said on err,
// after the program's name).
int Read(int argc, const char* const* argv, SCommandLine& settings, std::FILE* err);

} // namespace commandline
