// Arbitrary pairs of lines through the realign repair, alone and followed by the checksum
// repair: the input up to its first line feed is line 1, up to the next line 2. Stops on any
// break of the repairs' promises. When the pair passes the rules, the bytes after it damage
// it as text gets damaged (a blank lost or added in each line, a checksum digit lost), and
// the chain must give back the pair itself or a pair that still fails.
#include "rules/testnames.h"
#include "rules/tlemodel.h"
#include "rules/tlerealign.h"
#include "rules/tlerepair.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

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
    return tlemodel::IsValidPair(b1, b2);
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

// A pair of 69 characters each, no zero byte among them, that the rules pass.
bool Valid(const std::string& line1, const std::string& line2) {
    const auto whole = [](const std::string& line) {
        return line.size() == 69 && line.find('\0') == std::string::npos;
    };
    return whole(line1) && whole(line2) && Passes(line1, line2);
}

// The realign, then the checksum repair on both lines.
struct SPair {
    std::string line1;
    std::string line2;
};
SPair Chain(std::string_view line1, std::string_view line2) {
    const tlerealign::SResult r = tlerealign::Realign(line1, line2, kTestNames);
    SPair out{r.line1, r.line2};
    tlerepair::RepairChecksum(out.line1, 1);
    tlerepair::RepairChecksum(out.line2, 2);
    return out;
}

// A pair the chain made valid differs from its input only in blanks and column 69: every
// non-blank character of the input stands in columns 1 to 68 in its order, but for the
// last one, which may have been the checksum digit.
void CheckChain(std::string_view line1, std::string_view line2) {
    const SPair out = Chain(line1, line2);
    if (!Valid(out.line1, out.line2)) {
        return;
    }
    for (const auto& [given, made] : {std::pair{line1, std::string_view{out.line1}},
                                      std::pair{line2, std::string_view{out.line2}}}) {
        const std::string data = NonBlank(made.substr(0, 68));
        const std::string input = NonBlank(given);
        if (data != input && data != std::string_view(input).substr(0, input.size() - 1)) {
            __builtin_trap();
        }
    }
}

// Damages a valid pair as the bytes say: per line, one blank lost or one added at a place,
// and the checksum digit kept or lost (not both added and lost). The chain gives back the
// pair, or a pair that fails.
void CheckDamage(const std::string& line1, const std::string& line2, std::string_view ops) {
    std::string lines[2] = {line1, line2};
    for (size_t n = 0; n < 2 && ops.size() >= 2; ++n, ops.remove_prefix(2)) {
        std::string& line = lines[n];
        const auto how = static_cast<unsigned char>(ops[0]);
        const size_t at = static_cast<unsigned char>(ops[1]) % line.size();
        // A blank added where the digit went lost gives a line at its columns whose digit
        // is wrong: writing column 69 is what the checksum repair is for.
        if ((how & 4) != 0 && (how & 3) != 2) {
            line.pop_back();
        }
        if ((how & 3) == 1) {
            const size_t blank = line.find(' ', at);
            if (blank != std::string::npos) {
                line.erase(blank, 1);
            }
        } else if ((how & 3) == 2) {
            line.insert(at, 1, ' ');
        }
    }
    // The realign writes every blank it reads (a tab, a no-break space) as a space.
    const auto spaced = [](std::string line) {
        std::replace_if(
            line.begin(), line.end(),
            [](char c) { return c == '\t' || static_cast<unsigned char>(c) == 0xA0; }, ' ');
        return line;
    };
    // A valid line may carry its piece letters apart from the launch (a warning); the realign
    // writes them at column 15. Every other column must come back as it was.
    const auto same = [&spaced](const std::string& made, const std::string& was) {
        const std::string a = spaced(made);
        const std::string b = spaced(was);
        for (size_t i = 0; i < b.size(); ++i) {
            if ((i < 9 || i > 16) && a[i] != b[i]) {
                return false;
            }
        }
        return NonBlank(a.substr(9, 8)) == NonBlank(b.substr(9, 8));
    };
    const SPair out = Chain(lines[0], lines[1]);
    if (Valid(out.line1, out.line2) && (!same(out.line1, line1) || !same(out.line2, line2))) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const size_t end = text.find('\n');
    const std::string_view line1 = text.substr(0, end);
    const std::string_view rest = end == std::string_view::npos ? "" : text.substr(end + 1);
    const size_t end2 = rest.find('\n');
    const std::string_view line2 = rest.substr(0, end2);
    const std::string_view ops = end2 == std::string_view::npos ? "" : rest.substr(end2 + 1);
    CheckChain(line1, line2);
    if (Valid(std::string(line1), std::string(line2))) {
        CheckDamage(std::string(line1), std::string(line2), ops);
    }

    const tlerealign::SResult r = tlerealign::Realign(line1, line2, kTestNames);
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
    // one whose only faults are its checksum digits, wrong or missing, as the reason says.
    const bool realigned = r.outcome == tlerealign::EOutcome::Realigned;
    const auto length = [realigned](const std::string& line) {
        return line.size() == 69 || (!realigned && line.size() == 68);
    };
    const bool kept = length(r.line1) && length(r.line2) && NonBlank(r.line1) == NonBlank(line1) &&
                      NonBlank(r.line2) == NonBlank(line2);
    // A missing digit added, the only faults left are wrong digits, if any.
    const auto completed = [](std::string line) {
        if (line.size() == 68) {
            line += static_cast<char>('0' + CTleModel::ChecksumDigit(line));
        }
        return line;
    };
    const std::string whole1 = completed(r.line1);
    const std::string whole2 = completed(r.line2);
    const bool fits = realigned
                          ? Passes(r.line1, r.line2) && r.reason.empty()
                          : (OnlyChecksumsWrong(whole1, whole2) ||
                             (Valid(whole1, whole2) && (whole1 != r.line1 || whole2 != r.line2))) &&
                                !r.reason.empty();
    if (!kept || !fits) {
        __builtin_trap();
    }
    // Realigned again, nothing moves.
    const tlerealign::SResult again = tlerealign::Realign(r.line1, r.line2, kTestNames);
    if (again.line1 != r.line1 || again.line2 != r.line2) {
        __builtin_trap();
    }
    return 0;
}
