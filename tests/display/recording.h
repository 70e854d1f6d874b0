#pragma once

#include "afx/core/recordingdc.h"
#include "rules/tlechecker.h"

#include <ostream>
#include <string>
#include <vector>

// Lets a failed comparison show the operations as text.
inline void PrintTo(const CRecordedOp& op, std::ostream* os) {
    *os << op.ToString();
}

// Reading a recorded grid: the painters draw the ruler's numbers first (the first column,
// every fifth and the last), then two texts per column (line 1, line 2), so the n-th TextOut
// of a view names its row and column.
namespace displaytest {

enum Row { kNumbers = 0, kLine1 = 1, kLine2 = 2 };

struct Pair {
    COLORREF text;
    COLORREF back;
    friend bool operator==(const Pair&, const Pair&) = default;
};

constexpr Pair kNormal{RGB(0, 0, 0), RGB(255, 255, 255)};
constexpr Pair kBlankFault{RGB(255, 0, 0), RGB(255, 255, 0)};
constexpr Pair kPointFault1{RGB(0, 255, 0), RGB(255, 255, 0)};
constexpr Pair kMinusFault{RGB(0, 0, 255), RGB(255, 255, 0)};
constexpr Pair kPointFault2{RGB(0, 0, 255), RGB(255, 255, 0)};
constexpr Pair kChecksumFault{RGB(255, 255, 255), RGB(0, 0, 0)};
constexpr Pair kFieldFault{RGB(255, 255, 255), RGB(176, 0, 176)};

inline std::vector<CRecordedOp> OpsOf(const std::vector<CRecordedOp>& ops, CRecordedOp::Kind kind) {
    std::vector<CRecordedOp> out;
    for (const CRecordedOp& op : ops) {
        if (op.kind == kind) {
            out.push_back(op);
        }
    }
    return out;
}

inline std::vector<CRecordedOp> TextOuts(const CRecordingDC& dc) {
    return OpsOf(dc.Ops(), CRecordedOp::Kind::TextOut);
}

inline bool IsNumbered(int index) {
    const int column = index + 1;
    return column == 1 || column % 5 == 0 || column == 69;
}

// The cell of a line row, or the ruler's number of a numbered column.
inline const CRecordedOp& Cell(const std::vector<CRecordedOp>& texts, Row row, int index) {
    size_t numbered = 0;
    for (int i = 0; i < (row == kNumbers ? index : 69); ++i) {
        numbered += IsNumbered(i) ? 1 : 0;
    }
    if (row == kNumbers) {
        return texts.at(numbered);
    }
    return texts.at(numbered + static_cast<size_t>(2 * index + row - 1));
}

inline Pair PairOf(const CRecordedOp& op) {
    return Pair{op.textColor, op.bkColor};
}

// A line with its checksum digit put right, so that a test changes one thing only.
inline std::string WithChecksum(std::string line) {
    int code = -1;
    CTleChecker().CheckSum(line.c_str(), &code);
    if (code >= 0) {
        line[68] = static_cast<char>('0' + code);
    }
    return line;
}

} // namespace displaytest
