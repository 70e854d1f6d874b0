#include "check/tlescanner.h"

#include "check/tlefastpath.h"
#include "check/tlelinetext.h"
#include "rules/tlefields.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace tlescan {

bool IsBlankLine(const char* data, std::size_t length) {
    return std::all_of(data, data + length, tlefields::IsSpaceOrTab);
}

namespace {

using tlefields::IsDigit;

// The catalog number's columns from data[at]: blanks then digits, or an Alpha-5 letter and
// digits.
bool FitsCatalog(const char* data, std::size_t length, std::size_t at) {
    constexpr std::size_t kWidth = tlefields::kCatalogWidth;
    if (length < at + kWidth) {
        return false;
    }
    std::size_t i = at;
    if (tlefields::Alpha5Value(data[i]) >= 0) {
        ++i;
    } else {
        while (i < at + kWidth - 1 && data[i] == ' ') {
            ++i;
        }
    }
    for (; i < at + kWidth; ++i) {
        if (!IsDigit(data[i])) {
            return false;
        }
    }
    return true;
}

// The most digits line 2's inclination holds before its point.
constexpr std::size_t kInclinationWhole =
    std::string_view(tlefields::FieldNamed(2, "inclination").cells).find('.');

// The field after the catalog number, from data[at]: line 1's classification; line 2's
// blanks (tabs and no-break spaces too) and the inclination's digits up to its point.
bool FitsNextField(const char* data, std::size_t length, std::size_t at, char number) {
    if (number == '1') {
        const char* letters = tlefields::CellOf(tlefields::ECell::Classification).letters;
        return at < length && data[at] != '\0' && std::strchr(letters, data[at]) != nullptr;
    }
    std::size_t i = at;
    while (i < length && (tlefields::IsTypedBlank(data[i]) ||
                          (static_cast<unsigned char>(data[i]) == 0xC2 && i + 1 < length &&
                           static_cast<unsigned char>(data[i + 1]) == 0xA0))) {
        i += static_cast<unsigned char>(data[i]) == 0xC2 ? 2 : 1;
    }
    const std::size_t digits = i;
    while (i < length && i < digits + kInclinationWhole && IsDigit(data[i])) {
        ++i;
    }
    return i > at && i > digits && i + 1 < length && data[i] == '.' && IsDigit(data[i + 1]);
}

} // namespace

bool IsDamagedElementLine(const char* data, std::size_t length, char number) {
    if (length < 2 || data[0] != number || tlescan::StartsWith(data, length, number)) {
        return false;
    }
    // Where the catalog number starts: column 2 lost, one byte in its place, or a two-byte
    // UTF-8 character (a no-break space) in its place.
    const auto lead = static_cast<unsigned char>(data[1]);
    const bool twoBytes = lead >= 0xC2 && lead <= 0xDF && length > 2 &&
                          (static_cast<unsigned char>(data[2]) & 0xC0) == 0x80;
    for (const std::size_t at : {std::size_t{1}, std::size_t{twoBytes ? 3u : 2u}}) {
        if (FitsCatalog(data, length, at) &&
            FitsNextField(data, length, at + tlefields::kCatalogWidth, number)) {
            return true;
        }
    }
    return false;
}

} // namespace tlescan

using tlescan::FindLineEnd;
using tlescan::SkipLineEnd;
using tlescan::StartsWith;

namespace {

constexpr std::size_t kLength = tlefields::kLineLength;

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

bool IsLineEndOrEnd(const char* data, std::size_t size, std::size_t at) {
    return at == size || data[at] == '\n' || data[at] == '\r';
}

// The end of the line at next when it is the partner of a line 1 before it: a line 2 not
// too long, the buffer's end taken as a line end. kNone otherwise.
std::size_t PartnerEnd(const char* data, std::size_t size, std::size_t next) {
    if (next + 1 >= size || data[next] != '2') {
        return kNone;
    }
    const std::size_t eol = FindLineEnd(data, size, next);
    return eol - next <= tlescan::kMaxLineBytes &&
                   tlescan::IsElementLine(data + next, eol - next, '2')
               ? eol
               : kNone;
}

} // namespace

void SScanResult::Clear() {
    sets = valid = noted = orphans = strays = tooLong = lines = 0;
    end = 0;
    entries.clear();
}

const CTleModel& CTleScanner::Diagnose(const char* data, const SScanEntry& entry,
                                       CTleModel::EDepth depth) {
    DecodeLines(data, entry);
    m_diagnosis.Diagnose(m_line1, m_line2, depth);
    return m_diagnosis;
}

void CTleScanner::DecodeLines(const char* data, const SScanEntry& entry) {
    m_line1 = tlelinetext::Decode({data + entry.line1.offset, entry.line1.length}, m_scratch1);
    m_line2 = tlelinetext::Decode({data + entry.line2.offset, entry.line2.length}, m_scratch2);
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
        if (size - p > kLength && StartsWith(data + p, kLength, '1') &&
            (data[p + kLength] == '\n' || data[p + kLength] == '\r')) {
            const std::size_t q = SkipLineEnd(data, size, p + kLength);
            if (size - q >= kLength && StartsWith(data + q, kLength, '2') &&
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
        // The end of line 2 when this is a line 1 with its partner.
        const std::size_t eol2 = tlescan::IsElementLine(data + p, current.length, '1')
                                     ? PartnerEnd(data, size, next)
                                     : kNone;

        if (current.length > tlescan::kMaxLineBytes) {
            flush();
            outside(EEntryKind::TooLong, SLineRef{p, tlescan::kMaxLineBytes, current.index});
        } else if (eol2 != kNone) {
            SScanEntry e = set(current, SLineRef{next, eol2 - next, line});
            ++line;
            p = SkipLineEnd(data, size, eol2);
            const CTleModel& d = Diagnose(data, e, CTleModel::EDepth::Verdict);
            e.valid = d.IsValid();
            e.noted = e.valid && d.Count() > 0;
            ++result.sets;
            result.valid += e.valid ? 1 : 0;
            result.noted += e.valid && d.Count() > 0 ? 1 : 0;
            if (all || d.Count() > 0) {
                result.entries.push_back(e);
            }
            hasPending = false;
            continue;
        } else if (StartsWith(data + p, current.length, '1')) {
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
    bool previousIsDamagedLine1 = false;
    // The first line seen may be a damaged line 2 whose line before it, not seen, decides
    // whether it is a name: no boundary is taken on its account.
    bool previousUnknown = false;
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
        const bool isLine1 = tlescan::IsElementLine(data + p, length, '1');
        const bool isLine2 = tlescan::IsElementLine(data + p, length, '2');
        const bool isDamagedLine2 = isLine2 && !StartsWith(data + p, length, '2');
        if (havePrevious) {
            // A damaged line 1 without its partner is text.
            const bool previousText = previousIsText || (previousIsDamagedLine1 && !isLine2);
            std::size_t eol2 = kNone;
            if (isLine1) {
                // Whether a line 1 has its partner is seen from the next line whole; a first
                // byte other than '2' already tells it has none.
                eol2 = PartnerEnd(data, size, next);
                const bool noPartner = next < size && data[next] != '2';
                if (!noPartner && (next >= size || FindLineEnd(data, size, next) == size)) {
                    // Not seen yet, and no later place is decided either: none is found,
                    // so a longer text never finds an earlier boundary than a shorter one.
                    return size;
                }
                if (eol2 != kNone && !previousUnknown) {
                    return previousText ? previousStart : p;
                }
            }
            // Any other line whose start splits nothing: not the partner of a line 1
            // before it, nor a set that may have the unknown line as its name. Text
            // without sets is cut there too, so no piece grows with the file.
            if (!(isLine2 && previousIsLine1) && !(eol2 != kNone && previousUnknown)) {
                return p;
            }
        }
        previousUnknown = !havePrevious && isDamagedLine2;
        previousIsText = (!isLine1 && !isLine2 && !tlescan::IsBlankLine(data + p, length)) ||
                         (isDamagedLine2 && !(havePrevious && previousIsLine1));
        havePrevious = true;
        previousStart = p;
        previousIsLine1 = isLine1;
        previousIsDamagedLine1 = isLine1 && !StartsWith(data + p, length, '1');
        p = next;
    }
    return size;
}
