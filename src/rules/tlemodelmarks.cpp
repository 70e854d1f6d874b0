// The grid's marks: the fixed positions' own marks, then every error fault's on the cells
// it covers.
#include "rules/tlemodel.h"

using tlefields::ECell;

// Marks each of the 69 cells from its bytes alone, not from the fault list. A cell past a short
// line's end reads as byte 0, which is neither a blank nor a point, so those fixed positions draw
// their marks. With no byte present, the checksum cell is marked too.
void CTleModel::MarkFixed(std::string_view text, int line) {
    std::uint8_t* marks = m_marks[line - 1];
    const int digit = ChecksumDigit(text);
    for (size_t i = 0; i < static_cast<size_t>(kColumns); ++i) {
        const bool present = i < text.size();
        const auto b = present ? static_cast<std::uint8_t>(text[i]) : std::uint8_t{0};
        EMark mark = EMark::None;
        bool note = false;
        switch (tlefields::CellAt(line, static_cast<int>(i))) {
        case ECell::FixedBlank:
            if (b != ' ') {
                mark = EMark::Blank;
                // A high byte at a fixed blank, except at kNumberBlankIndex, keeps its mark but
                // not the error bit, as a note.
                note =
                    present && i != tlefields::kNumberBlankIndex && tlefields::IsHighByte(text[i]);
            }
            break;
        case ECell::Point:
            mark = b != '.' ? (line == 1 ? EMark::Point1 : EMark::Point2) : EMark::None;
            break;
        case ECell::ExponentSign:
            mark = tlefields::IsExponentSign(static_cast<char>(b)) ? EMark::None : EMark::Sign;
            break;
        case ECell::Checksum:
            mark = !present || b != '0' + digit ? EMark::Checksum : EMark::None;
            break;
        default:
            break;
        }
        // The low seven bits hold the EMark; the top bit holds whether it stands for an error.
        marks[i] = static_cast<std::uint8_t>(mark);
        if (mark != EMark::None && !note) {
            marks[i] |= kErrorBit;
        }
    }
}

// Sets a mark only where the cell has none, and otherwise only adds the error bit. It must
// therefore follow MarkFixed, which overwrites every cell, so a fixed position keeps its own
// colour.
void CTleModel::MarkFaults() {
    for (const STleFault& f : *this) {
        if (f.severity != ESeverity::Error) {
            continue;
        }
        for (int line = 1; line <= 2; ++line) {
            if (line != f.line && !tlemodel::OnBothLines(f.kind)) {
                continue;
            }
            const EMark mark = tlemodel::KindMark(f.kind, line);
            // FirstCell and LastCell stop at 69, so a fault past the end colours the last cell.
            for (std::int64_t column = tlemodel::FirstCell(f); column <= tlemodel::LastCell(f);
                 ++column) {
                std::uint8_t& cell = m_marks[line - 1][column - 1];
                if ((cell & kMarkMask) == 0) {
                    cell = static_cast<std::uint8_t>(mark);
                }
                cell |= kErrorBit;
            }
        }
    }
}
