#pragma once

#include "rules/tlefields.h"

#include <cstdint>
#include <string>
#include <string_view>

// The one model of what is wrong with a pair of TLE lines.
//
// Shape, for whoever adds a rule:
// - `Diagnose` walks both lines once and fills two things: the list of faults (each with its
//   line, first and last column, kind, severity, the byte that stands there, what is wanted,
//   and words through `FaultMessage`) and, per grid cell (2 lines x 69 columns), the mark
//   that a grid draws there and whether that mark stands for an error or only a note.
// - Every consumer reads this model: `IsValidPair` is "no error here", the dialog's
//   debug grid draws `Mark`, orvanta-check prints the faults, its terminal grid the marks and
//   its JSON both. orvanta-check's quick test is made from the same field tables and held to
//   this model by the agreement test and the fuzzer.
// - A fault kind is declared once, in `ETleFault` below, and described once, in the kind
//   table of tlemodelwords.cpp: its name, the grid mark it draws and its message.
// - The fields of both lines (names, columns, what each column holds, value limits) are
//   tlefields' tables; the per-column rules and the value checks read them.
// - A line one or a few characters too short or too long whose rest, moved back by that
//   many columns, holds every column rule gets one Shift fault where the move starts, in
//   place of the length and column faults that the move explains (`ExplainShift`).
// - The diagnosis is tlemodel.cpp, the shift and pad explanation tlemodelshift.cpp, the
//   grid's marks tlemodelmarks.cpp and the words tlemodelwords.cpp.
// - Faults come out line by line, each line's in column order. Nothing is allocated: the
//   list is bounded, so the model can judge every set of a large file. Columns and lengths
//   are 64-bit, since a line's length comes from the input.
//
// Lines come as single-byte text (Windows-1252) of any length and with any bytes; columns
// count from 1, grid indexes from 0 (index 68 is column 69, the checksum digit).

enum class ETleFault : std::uint8_t {
    Length,     // not 69 characters; value holds the length, other 1 when only blanks follow
                // column 69, 2 when only the checksum digit may be missing (3 when its
                // last digit may end a pad instead, which the repair leaves); fields the pads
                // whose blanks may be the ones missing or extra
    LineNumber, // column 1 is not the line's number
    NulByte,    // a zero byte inside the line: the line ends there for the rules
    Blank,      // a fixed blank position holds something else
    Point,      // a decimal point position holds something else
    Sign,       // an exponent-sign position (line 1, columns 51 and 60) holds neither '-' nor '+'
    Checksum,   // column 69 is not the checksum digit; value holds the digit wanted
    Catalog,    // the catalog numbers of the two lines differ; value line 2's, other line 1's
    Field,      // a column or a whole field holds what its field does not allow
    Shift,      // the rest of the line stands value columns off its place, from column on:
                // other 0 when characters are missing before it, 1 when it holds extra ones
    Collapsed,  // every run of blanks became one (as on a web page); value holds the length
    More,       // value further faults of the line after column, not listed one by one
};

enum class ESeverity : std::uint8_t {
    Note,    // passed by the verdict (a byte from 0x80 up where a blank is allowed)
    Warning, // passed by the verdict, refused by strict readers (a designator's piece
             // letters missing, or starting after its first column)
    Error,
};

// What a grid draws in a cell: the colour pair of its kind. The first five are the debug
// grid's fixed positions; Field marks every other error.
enum class EMark : std::uint8_t {
    None,
    Blank,    // a fixed blank position
    Point1,   // a point position of line 1
    Sign,     // an exponent-sign position
    Point2,   // a point position of line 2
    Checksum, // column 69
    Field,    // a field's column, the line number, the catalog number, missing columns
};

struct STleFault {
    ETleFault kind;
    ESeverity severity;
    std::uint8_t line;   // 1 or 2
    std::uint8_t found;  // the byte that stands in the column, when there is one
    char want;           // the character wanted, when there is one
    const char* wants;   // what a field's column wants, in words (Field faults)
    std::int64_t column; // first column, from 1
    std::int64_t last;   // last column the fault covers (a short line: up to 69)
    long long value;     // as the kind says
    long long other;
    std::uint64_t fields = 0; // as the kind says: bit k for tlefields::kFields[k]
};

class CTleModel {
public:
    static constexpr int kColumns = tlefields::kLineLength;
    // Bounded: per line a length, a zero byte, a line number, one fault per column and a
    // few whole-field faults; one catalog comparison.
    static constexpr int kMaxFaults = 2 * (3 + kColumns + 8) + 1;
    // A line whose blanks look collapsed lists this many faults, then counts the rest.
    static constexpr int kListedWhenCollapsed = 3;

    // How far a diagnosis goes. The verdict, and whether there is anything to report, need
    // only the faults as they stand; the search for where a shift starts (which tries the
    // rules again at every column) and the grid's marks are for showing them.
    enum class EDepth { Full, Verdict };

    void Diagnose(std::string_view line1, std::string_view line2, EDepth depth = EDepth::Full);

    bool IsValid() const { return m_nErrors == 0; }
    int Count() const { return m_nCount; }
    const STleFault& operator[](int i) const { return m_faults[i]; }
    const STleFault* begin() const { return m_faults; }
    const STleFault* end() const { return m_faults + m_nCount; }

    // The checksum digit of a line of 69, or -1 for any other length.
    int Code(int line) const { return m_nCode[line - 1]; }
    // The catalog number by value (Alpha-5 read as its number), -1 when the field is faulty.
    long long CatalogNumber(int line) const { return m_nCatalog[line - 1]; }
    std::int64_t Length(int line) const { return m_nLength[line - 1]; }

    // The grid's mark of a cell (index from 0 to 68) and whether it stands for an error.
    // The cell of column 69 stands for the rest of a longer line too.
    EMark Mark(int line, int index) const {
        return static_cast<EMark>(m_marks[line - 1][index] & kMarkMask);
    }
    bool IsErrorMark(int line, int index) const {
        return (m_marks[line - 1][index] & kErrorBit) != 0;
    }

    // Checksum digit of the first 68 characters (fewer for a short line).
    // Inline: the diagnosis and the marks (apart files) each take it for every line.
    static int ChecksumDigit(std::string_view line) {
        int sum = 0;
        constexpr std::size_t kSummed = tlefields::kChecksumIndex;
        const std::size_t n = line.size() < kSummed ? line.size() : kSummed;
        for (std::size_t i = 0; i < n; ++i) {
            sum += tlefields::ChecksumValue(line[i]);
        }
        return sum % 10;
    }
    // Whether a line of 68 may have lost a blank in the pad of its last number rather than
    // its checksum digit: then the checksum repair leaves it.
    static bool MayHaveLostAPadBlank(std::string_view line, int number);
    // Whether a line of 68 keeps every rule of its own once its checksum digit is appended.
    static bool LacksOnlyItsChecksum(std::string_view line, int number);
    // The field that holds a column of a line, nullptr past column 69.
    static const tlefields::SField* FieldAt(int line, std::int64_t column);

private:
    static constexpr std::uint8_t kMarkMask = 0x7F;
    static constexpr std::uint8_t kErrorBit = 0x80;

    void DiagnoseLine(std::string_view text, int line, bool explainShift = true);
    void ExplainShift(std::string_view text, int line, int first);
    bool HoldsColumnRules(std::string_view text, int line, std::int64_t skipFirst,
                          std::int64_t skipLast);
    void CheckFields(std::string_view text, int line, std::size_t end);
    void CheckValues(std::string_view text, int line, std::size_t end);
    long long ReadCatalog(std::string_view text, int line, std::size_t end);
    void Add(ETleFault kind, ESeverity severity, int line, std::int64_t column, std::int64_t last,
             char want, std::uint8_t found, long long value = 0, long long other = 0,
             const char* wants = nullptr);
    void FindPads(std::string_view text, int line);
    void Summarize(std::string_view text, int line);
    void MarkFixed(std::string_view text, int line);
    void MarkFaults();
    void SortFaults();

    STleFault m_faults[kMaxFaults];
    int m_nCount = 0;
    int m_nErrors = 0;
    int m_nCode[2] = {-1, -1};
    long long m_nCatalog[2] = {-1, -1};
    std::int64_t m_nLength[2] = {0, 0};
    std::uint8_t m_marks[2][kColumns] = {};
};

namespace tlemodel {

// A byte from 0x80 up that Windows-1252 reads as a dash (0x96, 0x97): where a sign belongs
// it stands for a minus, so it does not pass as a blank there.
bool ReadsAsMinus(std::uint8_t b);

const char* KindName(ETleFault kind);
const char* SeverityName(ESeverity severity);
// The mark a fault of this kind draws on the cells it covers, and whether on both lines.
EMark KindMark(ETleFault kind, int line);
bool OnBothLines(ETleFault kind);

// The grid cells (columns) a fault covers: the cell of column 69 stands for everything after.
inline std::int64_t FirstCell(const STleFault& f) {
    return f.column < CTleModel::kColumns ? f.column : CTleModel::kColumns;
}
inline std::int64_t LastCell(const STleFault& f) {
    return f.last < CTleModel::kColumns ? f.last : CTleModel::kColumns;
}

// The front end's names of the repairs that the words send the reader to: the command line
// passes its options, the dialog its commands.
struct SCommandNames {
    const char* realignHint;  // "try --realign", "Realign columns puts it back"
    const char* fixBlanks;    // "--fix-blanks", "Clean up text"
    const char* fixChecksums; // "--fix-checksums", "Check Sum"
};

// The verdict on a pair: no error in its model.
inline bool IsValidPair(std::string_view line1, std::string_view line2) {
    CTleModel model;
    model.Diagnose(line1, line2, CTleModel::EDepth::Verdict);
    return model.IsValid();
}

// The words of one fault, without its location ("column 33 wants a blank, found '1'").
std::string FaultMessage(const STleFault& fault, const SCommandNames& names);

// What a grid cell says when asked: its column, its field and every fault there in the
// words orvanta-check prints, one per line ("error: column 27: 'O' in ...").
std::string CellText(const CTleModel& model, int line, int index, const SCommandNames& names);

} // namespace tlemodel
