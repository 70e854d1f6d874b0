// orvanta-check: the dialog's diagnosis and repairs for whole TLE files.
#include "afx/core/filereplacement.h"
#include "check/checkrun.h"
#include "check/commandline.h"

#include <cstdio>
#include <exception>
#include <new>

int main(int argc, char** argv) {
    SCommandLine settings;
    if (const int status = commandline::Read(argc, argv, settings, stderr); status >= 0) {
        return status;
    }
    // A run that fails in any unforeseen way (out of memory, say) says so and exits as on
    // an input/output error; what it unwinds removes its temporary file.
    CFileReplacement::RemoveOnSignals();
    try {
        return RunCheck(settings.check, stdout, stderr);
    } catch (const std::bad_alloc&) {
        std::fputs("orvanta-check: out of memory\n", stderr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orvanta-check: %s\n", e.what());
    }
    return kExitError;
}
