// Arbitrary pairs of lines through the realign repair: the input up to its first line feed
// is line 1, the rest line 2. Stops on any break of the repair's promises.
#include "rules/tlechecker.h"
#include "rules/tlemodel.h"
#include "rules/tlerealign.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

std::string NonBlank(std::string_view line) {
    std::string out;
    for (const char c : line) {
        if (c != ' ' && c != '\t' && static_cast<unsigned char>(c) != 0xA0) {
            out += c;
        }
    }
    return out;
}

bool Passes(const std::string& line1, const std::string& line2) {
    char b1[81] = {};
    char b2[81] = {};
    std::memcpy(b1, line1.data(), line1.size() < 80 ? line1.size() : 80);
    std::memcpy(b2, line2.data(), line2.size() < 80 ? line2.size() : 80);
    return CTleChecker().CheckTle(b1, b2);
}

// Every error of the pair is a checksum digit's, and there is one.
bool OnlyChecksumsWrong(const std::string& line1, const std::string& line2) {
    CTleModel model;
    model.Diagnose(line1, line2, CTleModel::EDepth::Verdict);
    for (const STleFault& f : model) {
        if (f.severity == ESeverity::Error && f.kind != ETleFault::Checksum) {
            return false;
        }
    }
    return !model.IsValid();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const size_t end = text.find('\n');
    const std::string_view line1 = text.substr(0, end);
    const std::string_view line2 = end == std::string_view::npos ? "" : text.substr(end + 1);

    const tlerealign::SResult r = tlerealign::Realign(line1, line2);
    if (!r.IsRealigned()) {
        // Left as it was, with a reason unless there was nothing to mend; an ambiguous pair
        // names the candidates.
        const bool ambiguous = r.outcome == tlerealign::EOutcome::Ambiguous;
        if (r.line1 != line1 || r.line2 != line2 ||
            r.reason.empty() != (r.outcome == tlerealign::EOutcome::AlreadyValid) ||
            (ambiguous && r.reason.find(" or ") == std::string::npos)) {
            __builtin_trap();
        }
        return 0;
    }
    // Realigned: every non-blank character kept in its order, and a pair the rules pass, or
    // one whose only faults are its checksum digits, as the reason says.
    const bool kept = r.line1.size() == 69 && r.line2.size() == 69 &&
                      NonBlank(r.line1) == NonBlank(line1) && NonBlank(r.line2) == NonBlank(line2);
    const bool fits = r.outcome == tlerealign::EOutcome::Realigned
                          ? Passes(r.line1, r.line2) && r.reason.empty()
                          : OnlyChecksumsWrong(r.line1, r.line2) && !r.reason.empty();
    if (!kept || !fits) {
        __builtin_trap();
    }
    // Realigned again, nothing moves.
    const tlerealign::SResult again = tlerealign::Realign(r.line1, r.line2);
    if (again.line1 != r.line1 || again.line2 != r.line2) {
        __builtin_trap();
    }
    return 0;
}
