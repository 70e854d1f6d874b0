#include "check/tlefastpath.h"
#include "check/tlefastpath_tables.h"

// The quick test byte by byte: the reference form, and the kernel wherever AVX2 is missing.
namespace tlefastpath {

namespace {

using namespace tables;

bool LineScalar(const char* line, const SColumnTable& t) {
    int sum = 0;
    bool ok = true;
    for (int i = 0; i < kLength; ++i) {
        ok &= (ClassOf(line[i]) & t.allow[static_cast<size_t>(i)]) != 0;
        if (i > 0 && line[i] == ' ' && IsDigit(line[i - 1])) {
            const std::uint64_t lead = i < 64 ? t.leadLow >> i : t.leadHigh >> (i - 64);
            ok &= (lead & 1) == 0;
        }
        if (i < tlefields::kChecksumIndex) {
            sum += tlefields::ChecksumValue(line[i]);
        }
    }
    return ok && line[tlefields::kChecksumIndex] == '0' + sum % 10;
}

} // namespace

bool IsCleanValidPairScalar(const char* line1, const char* line2) {
    return LineScalar(line1, kLine1) && LineScalar(line2, kLine2) && Identity(line1, line2) &&
           FieldValues(line1, line2);
}

} // namespace tlefastpath
