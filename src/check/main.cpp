// orvanta-check: the dialog's diagnosis and repairs for whole TLE files.
#include "afx/core/filereplacement.h"
#include "check/checkrun.h"
#include "check/commandline.h"
#include "check/convertrun.h"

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
        if (settings.convert) {
            SConvertOptions convert;
            convert.files = settings.check.files;
            convert.target = settings.target;
            convert.fictiveId = settings.check.fictiveId;
            convert.quiet = settings.check.quiet;
            convert.strict = settings.check.strict;
            convert.source = settings.check.source;
            convert.nowMicroseconds = settings.check.orbit.nowMicroseconds;
            return RunConvert(convert, stdout, stderr);
        }
        return RunCheck(settings.check, stdout, stderr);
    } catch (const std::bad_alloc&) {
        std::fputs("orvanta-check: out of memory\n", stderr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orvanta-check: %s\n", e.what());
    }
    return kExitError;
}
