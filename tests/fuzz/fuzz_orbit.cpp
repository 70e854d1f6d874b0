// The orbit model over any element values and times: every answer is a state of finite
// numbers or a known error code (a type-4 set is refused as another theory's), and every call
// returns. The input is either two lines (up to the first and second line feed) whose fields the
// element reader takes, with the rest choosing the times, or, when they do not read, raw element
// values anywhere in the ranges the reader can give.
#include "orbit/orbitmodel.h"
#include "rules/tleelements.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// Times up to about two years either side: a resonant orbit's integrator takes one step
// per 720 minutes, so longer spans only slow the search down.
constexpr double kMaxMinutes = 1.0e6;

SElements RawElements(FuzzedDataProvider& in) {
    SElements e;
    e.epoch.nYear = in.ConsumeIntegralInRange(1957, 2056);
    e.epoch.nDayOfYear = in.ConsumeIntegralInRange(0, 2000000000);
    e.epoch.nFractionDigits = 8;
    e.epoch.nFraction = in.ConsumeIntegralInRange(0, 99999999);
    e.dBstar = in.ConsumeFloatingPointInRange(-1.0e9, 1.0e9) * (in.ConsumeBool() ? 1e-18 : 1e-9);
    e.dInclination = in.ConsumeFloatingPointInRange(-1.0e7, 1.0e8);
    e.dRaan = in.ConsumeFloatingPointInRange(-1.0e7, 1.0e8);
    e.dEccentricity = in.ConsumeFloatingPointInRange(0.0, 0.9999999);
    e.dArgPerigee = in.ConsumeFloatingPointInRange(-1.0e7, 1.0e8);
    e.dMeanAnomaly = in.ConsumeFloatingPointInRange(-1.0e7, 1.0e8);
    e.dMeanMotion = in.ConsumeBool() ? in.ConsumeFloatingPointInRange(-1.0e10, 1.0e11)
                                     : in.ConsumeFloatingPointInRange(0.0, 20.0);
    return e;
}

void Check(COrbitModel& model, double minutes) {
    SOrbitState state{};
    const EOrbitError error = model.Propagate(minutes, state);
    if (error == EOrbitError::None) {
        for (int i = 0; i < 3; ++i) {
            if (!std::isfinite(state.r[i]) || !std::isfinite(state.v[i])) {
                std::abort();
            }
        }
    } else if (error < EOrbitError::MeanEccentricity || error > EOrbitError::OtherTheory ||
               orbiterror::Message(model.LastError()).empty()) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const size_t end1 = text.find('\n');
    const size_t end2 = end1 == std::string_view::npos ? end1 : text.find('\n', end1 + 1);
    SElements elements;
    size_t rest = 0;
    if (end2 != std::string_view::npos &&
        tleelements::Read(text.substr(0, end1), text.substr(end1 + 1, end2 - end1 - 1), elements)) {
        rest = end2 + 1;
    }
    FuzzedDataProvider in(data + rest, size - rest);
    if (rest == 0) {
        elements = RawElements(in);
    }
    COrbitModel model(elements);
    for (const double t : {0.0, 360.0, 1440.0, 10080.0, -1440.0}) {
        Check(model, t);
    }
    for (int k = 0; k < 8 && in.remaining_bytes() > 0; ++k) {
        Check(model, in.ConsumeFloatingPointInRange(-kMaxMinutes, kMaxMinutes));
    }
    return 0;
}
