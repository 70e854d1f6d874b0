// Arbitrary pairs of lines through the realign repair: the input up to its first line feed
// is line 1, the rest line 2. Stops on any break of the repair's promises.
#include "rules/tlechecker.h"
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const size_t end = text.find('\n');
    const std::string_view line1 = text.substr(0, end);
    const std::string_view line2 = end == std::string_view::npos ? "" : text.substr(end + 1);

    const tlerealign::SResult r = tlerealign::Realign(line1, line2);
    if (r.outcome != tlerealign::EOutcome::Realigned) {
        // Left as it was, with a reason unless there was nothing to mend.
        if (r.line1 != line1 || r.line2 != line2 ||
            r.reason.empty() != (r.outcome == tlerealign::EOutcome::AlreadyValid)) {
            __builtin_trap();
        }
        return 0;
    }
    // Realigned: a pair the rules pass, with every non-blank character kept in its order.
    if (r.line1.size() != 69 || r.line2.size() != 69 || !Passes(r.line1, r.line2) ||
        NonBlank(r.line1) != NonBlank(line1) || NonBlank(r.line2) != NonBlank(line2)) {
        __builtin_trap();
    }
    return 0;
}
