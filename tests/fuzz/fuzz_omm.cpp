// One OMM reader over any text (the target's encoding, ORVANTA_FUZZ_OMM_FORMAT): every
// call returns, and whatever it finds stands inside the text: each diagnostic at a line
// and column of it, with words, each set's bytes within it.
#include "omm/ommread.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void Check(const SOmmDiagnostic& d, std::uint64_t lines) {
    if (d.line < 1 || d.line > lines || d.column < 1 || d.message.empty()) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const SOmmFile file =
        ommread::Read(text, "fuzz", static_cast<EOmmFormat>(ORVANTA_FUZZ_OMM_FORMAT));
    const std::uint64_t lines =
        static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    for (const SOmmDiagnostic& d : file.diagnostics) {
        Check(d, lines);
    }
    for (const SOmmSet& s : file.sets) {
        if (s.offset > size || s.size > size - s.offset || s.firstLine < 1 || s.firstLine > lines) {
            std::abort();
        }
        // The words a report shows, the habit notes made on demand among them.
        for (const SOmmDiagnostic& d : ommread::Diagnostics(s)) {
            Check(d, lines);
        }
    }
    return 0;
}
