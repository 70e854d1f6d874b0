#include "check/tlescanner.h"

#include "check/tlefastpath.h"
#include "check/tlelinetext.h"
#include "rules/tlechecker.h"

namespace tlescan {

bool IsBlankLine(const char* data, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        if (data[i] != ' ' && data[i] != '\t') {
            return false;
        }
    }
    return true;
}

} // namespace tlescan

using tlescan::FindLineEnd;
using tlescan::SkipLineEnd;
using tlescan::StartsWith;

namespace {

constexpr std::size_t kLength = CTleChecker::kLineLength;

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

bool IsLineEndOrEnd(const char* data, std::size_t size, std::size_t at) {
    return at == size || data[at] == '\n' || data[at] == '\r';
}

// The end of the line at next when it is the partner of a line 1 before it: a line 2 not
// too long, the buffer's end taken as a line end. kNone otherwise.
std::size_t PartnerEnd(const char* data, std::size_t size, std::size_t next) {
    if (next + 1 >= size || data[next] != '2' || data[next + 1] != ' ') {
        return kNone;
    }
    const std::size_t eol = FindLineEnd(data, size, next);
    return eol - next <= tlescan::kMaxLineBytes ? eol : kNone;
}

} // namespace

void SScanResult::Clear() {
    sets = valid = orphans = strays = tooLong = lines = 0;
    end = 0;
    entries.clear();
}

const CTleModel& CTleScanner::Diagnose(const char* data, const SScanEntry& entry,
                                       CTleModel::EDepth depth) {
    m_line1 = tlelinetext::Decode({data + entry.line1.offset, entry.line1.length}, m_scratch1);
    m_line2 = tlelinetext::Decode({data + entry.line2.offset, entry.line2.length}, m_scratch2);
    m_diagnosis.Diagnose(m_line1, m_line2, depth);
    return m_diagnosis;
}

void CTleScanner::Scan(const char* data, std::size_t size, EKeep keep, SScanResult& result,
                       std::size_t maxEntries) {
    result.Clear();
    const bool all = keep == EKeep::All;
    std::size_t p = 0;
    std::uint64_t line = 0;
    bool hasPending = false;
    SLineRef pending;

    // A set, with the pending line as its name.
    const auto set = [&](const SLineRef& line1, const SLineRef& line2) {
        SScanEntry e;
        e.hasName = hasPending;
        e.name = pending;
        e.line1 = line1;
        e.line2 = line2;
        return e;
    };
    // A line that belongs to no set.
    const auto outside = [&result](EEntryKind kind, const SLineRef& ref) {
        ++(kind == EEntryKind::OrphanLine1 || kind == EEntryKind::OrphanLine2 ? result.orphans
                                                                              : result.strays);
        result.tooLong += kind == EEntryKind::TooLong ? 1 : 0;
        SScanEntry e;
        e.kind = kind;
        e.line1 = ref;
        result.entries.push_back(e);
    };
    const auto flush = [&] {
        if (hasPending) {
            outside(EEntryKind::Stray, pending);
            hasPending = false;
        }
    };

    while (p < size) {
        if (result.entries.size() >= maxEntries) {
            // A line start with no name waiting for its set is a set boundary, and so is
            // the start of a name still waiting: it is read again by the next scan.
            if (hasPending) {
                p = pending.offset;
                line = pending.index;
                hasPending = false;
            }
            break;
        }
        // The common case first: a line 1 and a line 2 of exactly 69 bytes each.
        if (size - p > kLength && data[p] == '1' && data[p + 1] == ' ' &&
            (data[p + kLength] == '\n' || data[p + kLength] == '\r')) {
            const std::size_t q = SkipLineEnd(data, size, p + kLength);
            if (size - q >= kLength && data[q] == '2' && data[q + 1] == ' ' &&
                IsLineEndOrEnd(data, size, q + kLength) &&
                tlefastpath::IsCleanValidPair(data + p, data + q)) {
                ++result.sets;
                ++result.valid;
                if (all) {
                    SScanEntry e = set(SLineRef{p, kLength, line}, SLineRef{q, kLength, line + 1});
                    e.valid = true;
                    result.entries.push_back(e);
                }
                hasPending = false;
                line += 2;
                p = SkipLineEnd(data, size, q + kLength);
                continue;
            }
        }

        const std::size_t eol = FindLineEnd(data, size, p);
        const SLineRef current{p, eol - p, line};
        const std::size_t next = SkipLineEnd(data, size, eol);
        ++line;

        if (current.length > tlescan::kMaxLineBytes) {
            flush();
            outside(EEntryKind::TooLong, SLineRef{p, tlescan::kMaxLineBytes, current.index});
        } else if (StartsWith(data + p, current.length, '1')) {
            if (const std::size_t eol2 = PartnerEnd(data, size, next); eol2 != kNone) {
                SScanEntry e = set(current, SLineRef{next, eol2 - next, line});
                ++line;
                p = SkipLineEnd(data, size, eol2);
                const CTleModel& d = Diagnose(data, e, CTleModel::EDepth::Verdict);
                e.valid = d.IsValid();
                ++result.sets;
                result.valid += e.valid ? 1 : 0;
                if (all || d.Count() > 0) {
                    result.entries.push_back(e);
                }
                hasPending = false;
                continue;
            }
            flush();
            outside(EEntryKind::OrphanLine1, current);
        } else if (StartsWith(data + p, current.length, '2')) {
            flush();
            outside(EEntryKind::OrphanLine2, current);
        } else {
            flush();
            if (!tlescan::IsBlankLine(data + p, current.length)) {
                pending = current;
                hasPending = true;
            }
        }
        p = next;
    }
    flush();
    result.lines = line;
    result.end = p < size ? p : size;
}

std::size_t CTleScanner::FindBoundary(const char* data, std::size_t size, std::size_t from) {
    if (from == 0) {
        return 0;
    }
    if (from >= size) {
        return size;
    }
    std::size_t p = SkipLineEnd(data, size, FindLineEnd(data, size, from));
    bool havePrevious = false;
    std::size_t previousStart = 0;
    bool previousIsText = false;
    bool previousIsLine1 = false;
    while (p < size) {
        const std::size_t eol = FindLineEnd(data, size, p);
        const std::size_t length = eol - p;
        const std::size_t next = SkipLineEnd(data, size, eol);
        // A too long line splits nothing wherever it stands, and shows as such from its
        // first bytes.
        if (length > tlescan::kMaxLineBytes) {
            return p;
        }
        if (eol == size) {
            // Whether it is too long is not seen yet, nor is anything after it.
            return size;
        }
        const bool isLine1 = StartsWith(data + p, length, '1');
        const bool isLine2 = StartsWith(data + p, length, '2');
        if (havePrevious) {
            if (isLine1) {
                // Whether a line 1 has its partner is seen from the next line's first two
                // bytes and its length; one byte other than '2' already tells it has none.
                const std::size_t eol2 = PartnerEnd(data, size, next);
                if (next >= size || (next + 1 == size && data[next] == '2') || eol2 == size) {
                    // Not seen yet, and no later place is decided either: none is found,
                    // so a longer text never finds an earlier boundary than a shorter one.
                    return size;
                }
                if (eol2 != kNone) {
                    return previousIsText ? previousStart : p;
                }
            }
            // Any other line whose start splits nothing: not the partner of a line 1
            // before it. Text without sets is cut there too, so no piece grows with the
            // file.
            if (!(isLine2 && previousIsLine1)) {
                return p;
            }
        }
        havePrevious = true;
        previousStart = p;
        previousIsText = !isLine1 && !isLine2 && !tlescan::IsBlankLine(data + p, length);
        previousIsLine1 = isLine1;
        p = next;
    }
    return size;
}
