// A line a few characters too short or too long: where the move that explains it starts
// (one Shift fault in place of the faults it explains), and which pads of right-aligned
// numbers the missing or extra blanks may belong to.
#include "rules/tlemodel.h"

#include <algorithm>
#include <cstring>
#include <string>

using tlefields::ECell;

bool CTleModel::MayHaveLostAPadBlank(std::string_view line, int number) {
    // Blanks add nothing to the sum, so such a line still ends in the digit that sums the
    // characters before it. A last number written with leading zeros had no pad to lose.
    constexpr size_t kIndex = tlefields::kChecksumIndex;
    if (line.size() != kIndex) {
        return false;
    }
    size_t first = kIndex;
    while (first > 0 &&
           tlefields::CellAt(number, static_cast<int>(first) - 1) == tlefields::ECell::Lead) {
        --first;
    }
    return line[kIndex - 1] == '0' + ChecksumDigit(line.substr(0, kIndex - 1)) &&
           line[first] != '0';
}

bool CTleModel::LacksOnlyItsChecksum(std::string_view line, int number) {
    if (line.size() != static_cast<size_t>(kColumns - 1) ||
        line.find('\0') != std::string_view::npos) {
        return false;
    }
    std::string completed(line);
    completed += static_cast<char>('0' + ChecksumDigit(completed));
    CTleModel probe;
    return probe.HoldsColumnRules(completed, number, 0, 0);
}

void CTleModel::FindPads(std::string_view text, int line) {
    // A line a few blanks off whose blanks may be missing from, or extra in, the pad of a
    // right-aligned number: the pads where putting them back gives a line that keeps every
    // rule of its own, checksum included.
    constexpr std::int64_t kMaxOff = 3;
    STleFault* length = nullptr;
    for (int i = 0; i < m_nCount; ++i) {
        const ETleFault kind = m_faults[i].kind;
        if ((kind == ETleFault::Length || kind == ETleFault::Shift) && m_faults[i].line == line) {
            length = &m_faults[i];
        }
    }
    const auto n = static_cast<std::int64_t>(text.size());
    const std::int64_t off = n < kColumns ? kColumns - n : n - kColumns;
    if (length == nullptr || (length->kind == ETleFault::Length && length->other != 0) ||
        off > kMaxOff || std::memchr(text.data(), 0, text.size()) != nullptr) {
        return;
    }
    // Every line tried is 69 long: its rules, and its last digit the checksum.
    CTleModel probe;
    const auto keepsItsRules = [&](std::string_view moved) {
        return probe.HoldsColumnRules(moved, line, 0, 0) &&
               moved[kColumns - 1] == '0' + ChecksumDigit(moved);
    };
    // A line of 68 may as well lack only its checksum digit.
    const bool lacksChecksum =
        length->kind == ETleFault::Length && LacksOnlyItsChecksum(text, line);
    std::uint64_t pads = 0;
    const tlefields::SField* firstPad = nullptr;
    for (size_t k = 0; k < std::size(tlefields::kFields); ++k) {
        const tlefields::SField& f = tlefields::kFields[k];
        if (f.line != line || f.justify != tlefields::EJustify::Right ||
            (f.cells[0] != static_cast<char>(ECell::Lead) &&
             f.cells[0] != static_cast<char>(ECell::Catalog))) {
            continue;
        }
        const auto at = static_cast<size_t>(f.first - 1);
        std::string moved(text);
        if (n < kColumns) {
            moved.insert(at, static_cast<size_t>(off), ' ');
        } else if (text.substr(at, static_cast<size_t>(off)).find_first_not_of(' ') ==
                   std::string_view::npos) {
            moved.erase(at, static_cast<size_t>(off));
        } else {
            continue;
        }
        if (keepsItsRules(moved)) {
            pads |= std::uint64_t{1} << k;
            firstPad = firstPad == nullptr ? &f : firstPad;
        }
    }
    if (firstPad != nullptr) {
        length->fields = pads;
        if (length->kind == ETleFault::Length) {
            // The checksum repair leaves a line whose last digit may end a pad instead:
            // the words say which of the two it does.
            length->other = !lacksChecksum ? 0 : MayHaveLostAPadBlank(text, line) ? 3 : 2;
            // The place to look is the pad, not the checksum column.
            length->column = firstPad->first;
            length->last = firstPad->last;
        }
    }
}

void CTleModel::ExplainShift(std::string_view text, int line, int first) {
    // A few columns off, no more: a line cut short or run on is its length's fault.
    constexpr std::int64_t kMaxShift = 8;
    const auto n = static_cast<std::int64_t>(text.size());
    const std::int64_t shift = n < kColumns ? kColumns - n : n - kColumns;
    if (shift == 0 || shift > kMaxShift || std::memchr(text.data(), 0, text.size()) != nullptr) {
        return;
    }
    // The move starts at or before the first error of a column; a tab is a fault of its own
    // (it stands for blanks) and does not say where the move starts.
    std::int64_t firstError = kColumns + 1;
    for (int i = first; i < m_nCount; ++i) {
        const STleFault& f = m_faults[i];
        if (f.severity == ESeverity::Error && f.kind != ETleFault::Length &&
            f.kind != ETleFault::Checksum && f.found != '\t' && f.column < firstError) {
            firstError = f.column;
        }
    }
    if (firstError > kColumns) {
        return;
    }
    // The line with the shift undone from a column on: missing characters as blanks, extra
    // ones left out; tabs read as the blanks they stand for. The latest column where blanks
    // undo the move wins (a blank lost or added is the usual case); failing that, the latest
    // where any characters would, the missing ones not judged.
    const bool missing = n < kColumns;
    char moved[kColumns];
    CTleModel probe;
    std::int64_t column = 0;
    for (int pass = 0; pass < 2 && column == 0; ++pass) {
        const bool blanks = pass == 0;
        for (std::int64_t c = firstError; c >= 2 && column == 0; --c) {
            const auto keep = static_cast<size_t>(c - 1);
            std::memcpy(moved, text.data(), keep);
            if (missing) {
                std::memset(moved + keep, ' ', static_cast<size_t>(shift));
                std::memcpy(moved + keep + shift, text.data() + keep, text.size() - keep);
            } else {
                const std::string_view extra = text.substr(keep, static_cast<size_t>(shift));
                if (blanks && extra.find_first_not_of(" \t") != std::string_view::npos) {
                    continue;
                }
                std::memcpy(moved + keep, text.data() + keep + shift, kColumns - keep);
            }
            for (char& ch : moved) {
                ch = ch == '\t' ? ' ' : ch;
            }
            const std::int64_t skipLast = missing && !blanks ? c + shift - 1 : 0;
            if (probe.HoldsColumnRules({moved, kColumns}, line, c, skipLast)) {
                column = c;
            }
        }
    }
    if (column != 0) {
        // The faults from the column on, and the length, are the move's.
        int kept = first;
        for (int i = first; i < m_nCount; ++i) {
            const STleFault& f = m_faults[i];
            if (f.kind == ETleFault::Length || f.column >= column) {
                m_nErrors -= f.severity == ESeverity::Error ? 1 : 0;
            } else {
                m_faults[kept++] = f;
            }
        }
        m_nCount = kept;
        const std::int64_t last =
            missing ? column : std::min<std::int64_t>(column + shift - 1, kColumns);
        Add(ETleFault::Shift, ESeverity::Error, line, column, last, 0, 0, shift, missing ? 0 : 1);
    }
}
