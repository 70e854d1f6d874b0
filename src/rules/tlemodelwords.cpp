/*
 * Turns faults into words and grid cells into text, and holds the one table of fault kinds. kKinds
 * is indexed by ETleFault's value, and KindOf is its only lookup. Each row gives a kind's name,
 * the mark it draws on each line, whether it covers both lines, and the function that writes its
 * message. The static_assert ties the row count to the enum. Each message reads the fault's value,
 * other and fields as its kind defines them, and only some take the front end's command names.
 * CellText gathers every fault that covers a cell; for a marked cell with none, it asks LineCause
 * for the shift, length or collapse behind it.
 */
#include "rules/tlemodel.h"

#include "rules/tlecatalog.h"

#include <bit>
#include <cstdio>
#include <iterator>

// The kinds of faults, each once (name, mark, words), and what a grid cell says: the words of
// the model, apart from its diagnosis (tlemodel.cpp).
namespace {

// Printable ASCII from '!' to '~' is quoted, and a blank and a tab are named. Every other byte,
// zero and bytes from 0x80 up included, prints in hex, with a dash note for the two bytes
// ReadsAsMinus accepts: 0x97 gives "byte 0x97 (a dash)".
std::string Describe(std::uint8_t b) {
    if (b == ' ') {
        return "a blank";
    }
    if (b == '\t') {
        return "a tab";
    }
    char text[32];
    if (b > 0x20 && b < 0x7F) {
        std::snprintf(text, sizeof text, "'%c'", static_cast<char>(b));
    } else {
        std::snprintf(text, sizeof text,
                      tlemodel::ReadsAsMinus(b) ? "byte 0x%02X (a dash)" : "byte 0x%02X", b);
    }
    return text;
}

// Gives a range only when last lies past column; otherwise it names the first column alone.
std::string Columns(const STleFault& f) {
    char text[64];
    if (f.last > f.column) {
        std::snprintf(text, sizeof text, "columns %lld-%lld", static_cast<long long>(f.column),
                      static_cast<long long>(f.last));
    } else {
        std::snprintf(text, sizeof text, "column %lld", static_cast<long long>(f.column));
    }
    return text;
}

// FieldAt gives nullptr past column 69, so a fault on the rest of a long line is said to be in the
// "line".
const char* FieldName(const STleFault& f) {
    const tlefields::SField* field = CTleModel::FieldAt(f.line, f.column);
    return field != nullptr ? field->name : "line";
}

std::string Printf(const char* format, auto... args) {
    char text[256];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// The fields named by a fault's bits: "the X", "the X or the Y", "the X, the Y or the Z".
std::string FieldNames(std::uint64_t fields) {
    std::string names;
    int count = 0;
    // The separator depends on the set bits' count: nothing before the first name, " or " before
    // the last, and ", " between. With bits 0, 3 and 5 set, the second name follows ", " and the
    // third " or ".
    const int total = std::popcount(fields);
    for (size_t k = 0; k < std::size(tlefields::kFields); ++k) {
        if ((fields >> k & 1U) == 0) {
            continue;
        }
        ++count;
        names += count == 1 ? "" : count == total ? " or " : ", ";
        names += "the ";
        names += tlefields::kFields[k].name;
    }
    return names;
}

std::string PadHint(const STleFault& f, const tlemodel::SCommandNames& names);

// The message is built from other. 1 adds the trailing-blank repair, and 2 and 3 add the checksum
// alternative. Between them, PadHint names the pads when fields has any bit set, and adds nothing
// when it is 0.
std::string LengthMessage(const STleFault& f, const tlemodel::SCommandNames& names) {
    std::string text = Printf("line %d is %lld characters long, wants 69", f.line, f.value);
    if (f.other == 1) {
        text += Printf(": blanks follow column 69, which %s removes", names.fixBlanks);
    }
    text += PadHint(f, names);
    if (f.other == 2) {
        text += Printf(", or only its checksum digit is missing (%s adds it)", names.fixChecksums);
    } else if (f.other == 3) {
        text += Printf(", or only its checksum digit is missing (%s cannot tell which, and "
                       "leaves it)",
                       names.fixChecksums);
    }
    return text;
}

std::string CollapsedMessage(const STleFault& f, const tlemodel::SCommandNames& names) {
    return Printf("line %d looks collapsed (%lld characters, every run of blanks one blank); %s",
                  f.line, f.value, names.realignHint);
}

std::string MoreMessage(const STleFault& f) {
    return Printf("and %lld more %s after column %lld", f.value, f.value == 1 ? "fault" : "faults",
                  static_cast<long long>(f.column));
}

std::string LineNumberMessage(const STleFault& f) {
    return Printf("column 1 wants the line number '%c', found %s", f.want,
                  Describe(f.found).c_str());
}

std::string NulByteMessage(const STleFault& f) {
    return Printf("column %lld holds a zero byte, which ends the line",
                  static_cast<long long>(f.column));
}

std::string BlankMessage(const STleFault& f) {
    // A note is a byte the verdict passes at a blank position, so its words say so rather than ask
    // for a blank.
    if (f.severity == ESeverity::Note) {
        return Printf("column %lld holds %s where a blank belongs (the verdict accepts it)",
                      static_cast<long long>(f.column), Describe(f.found).c_str());
    }
    return Printf("column %lld wants a blank, found %s", static_cast<long long>(f.column),
                  Describe(f.found).c_str());
}

std::string PointMessage(const STleFault& f) {
    return Printf("column %lld wants '.', found %s", static_cast<long long>(f.column),
                  Describe(f.found).c_str());
}

std::string SignMessage(const STleFault& f) {
    return Printf("column %lld wants the exponent sign '-' or '+', found %s",
                  static_cast<long long>(f.column), Describe(f.found).c_str());
}

std::string ChecksumMessage(const STleFault& f) {
    return Printf("column 69 wants the checksum digit %lld, found %s", f.value,
                  Describe(f.found).c_str());
}

// A nonzero other means extra characters, named over column to last; missing characters are named
// only by the column they come before.
std::string ShiftMessage(const STleFault& f) {
    if (f.other != 0) {
        return f.value == 1
                   ? Printf("an extra character at column %lld", static_cast<long long>(f.column))
                   : Printf("%lld extra characters at %s", f.value, Columns(f).c_str());
    }
    return f.value == 1 ? Printf("a character is missing before column %lld",
                                 static_cast<long long>(f.column))
                        : Printf("%lld characters are missing before column %lld", f.value,
                                 static_cast<long long>(f.column));
}

// Where the blanks a line lacks or has too many may lie, and which repair puts them back.
std::string PadHint(const STleFault& f, const tlemodel::SCommandNames& names) {
    if (f.fields == 0) {
        return "";
    }
    // A Length fault holds the line's length in value, so both the direction and the count come
    // from comparing it with 69: 67 gives two blanks missing, 70 one extra. A Shift fault holds
    // the count in value, and other 0 for missing.
    const bool missing = f.kind == ETleFault::Length ? f.value < 69 : f.other == 0;
    const long long off =
        f.kind == ETleFault::Length ? (f.value < 69 ? 69 - f.value : f.value - 69) : f.value;
    return Printf(": %s %s in the pad of %s; %s", off == 1 ? "a blank" : "blanks",
                  missing ? (off == 1 ? "is missing" : "are missing")
                          : (off == 1 ? "is extra" : "are extra"),
                  FieldNames(f.fields).c_str(), names.realignHint);
}

std::string ShiftWithPads(const STleFault& f, const tlemodel::SCommandNames& names) {
    return ShiftMessage(f) + PadHint(f, names);
}

// A catalog number as its columns hold it: above 99999 only the Alpha-5 form can, so its
// letter form comes first and the value after ("B0001 (110001)").
std::string CatalogText(long long value) {
    // A letter of '\0' means the number prints as plain digits. Otherwise value % 10000 gives the
    // four digits after the letter.
    const char letter = tlecatalog::Alpha5Letter(value);
    if (letter == '\0') {
        return std::to_string(value);
    }
    return Printf("%c%04lld (%lld)", letter, value % 10000, value);
}

std::string CatalogMessage(const STleFault& f) {
    return "catalog number " + CatalogText(f.value) + " differs from line 1's " +
           CatalogText(f.other);
}

// Picks its words in this order: a warning, a note, a byte standing in the column, a field with no
// number (value below 0), then a number outside its limits.
std::string FieldMessage(const STleFault& f) {
    // Runs of columns with the same fault come as one, over all their columns.
    const bool run = f.last > f.column;
    if (f.severity == ESeverity::Warning) {
        return Printf("%s: %s in the %s (the verdict accepts it, strict readers do not)",
                      Columns(f).c_str(), f.wants, FieldName(f));
    }
    if (f.severity == ESeverity::Note) {
        return Printf("%s %s %s where a blank belongs in the %s (the verdict accepts it)",
                      Columns(f).c_str(), run ? "hold" : "holds", Describe(f.found).c_str(),
                      FieldName(f));
    }
    if (f.found != 0) {
        return Printf("%s: %s in the %s, %s %s", Columns(f).c_str(), Describe(f.found).c_str(),
                      FieldName(f), run ? "each wants" : "wants", f.wants);
    }
    // A fault of a field's value (no byte stands for it): the number in units of 10^-other.
    if (f.value < 0) {
        return Printf("%s: no number in the %s, wants %s", Columns(f).c_str(), FieldName(f),
                      f.wants);
    }
    char number[40];
    // other counts decimal places. value 12005 with other 3 gives scale 1000 and "12.005"; with
    // other 0 the value is padded to three digits, so 7 prints as "007".
    if (f.other == 0) {
        std::snprintf(number, sizeof number, "%03lld", f.value);
    } else {
        long long scale = 1;
        for (long long k = 0; k < f.other; ++k) {
            scale *= 10;
        }
        std::snprintf(number, sizeof number, "%lld.%0*lld", f.value / scale,
                      static_cast<int>(f.other), f.value % scale);
    }
    return Printf("%s: %s in the %s, wants %s", Columns(f).c_str(), number, FieldName(f), f.wants);
}

// One row per fault kind, in ETleFault order. bothLines makes a fault's mark and cell text appear
// on the other line too.
struct SKind {
    const char* name;
    EMark mark1; // the mark on line 1's cells
    EMark mark2; // on line 2's
    bool bothLines;
    std::string (*message)(const STleFault&, const tlemodel::SCommandNames&);
};

// A message that names no repair.
template <std::string (*kMessage)(const STleFault&)>
std::string NamingNoRepair(const STleFault& f, const tlemodel::SCommandNames& /*names*/) {
    return kMessage(f);
}

constexpr SKind kKinds[] = {
    {"length", EMark::Field, EMark::Field, false, LengthMessage},
    {"line-number", EMark::Field, EMark::Field, false, NamingNoRepair<LineNumberMessage>},
    {"zero-byte", EMark::Field, EMark::Field, false, NamingNoRepair<NulByteMessage>},
    {"blank", EMark::Blank, EMark::Blank, false, NamingNoRepair<BlankMessage>},
    {"point", EMark::Point1, EMark::Point2, false, NamingNoRepair<PointMessage>},
    {"exponent-sign", EMark::Sign, EMark::Sign, false, NamingNoRepair<SignMessage>},
    {"checksum", EMark::Checksum, EMark::Checksum, false, NamingNoRepair<ChecksumMessage>},
    {"catalog-number", EMark::Field, EMark::Field, true, NamingNoRepair<CatalogMessage>},
    {"field", EMark::Field, EMark::Field, false, NamingNoRepair<FieldMessage>},
    {"shift", EMark::Field, EMark::Field, false, ShiftWithPads},
    {"collapsed", EMark::Field, EMark::Field, false, CollapsedMessage},
    {"more-faults", EMark::Field, EMark::Field, false, NamingNoRepair<MoreMessage>},
};
static_assert(std::size(kKinds) == static_cast<size_t>(ETleFault::More) + 1,
              "every fault kind has its row");

const SKind& KindOf(ETleFault kind) {
    return kKinds[static_cast<size_t>(kind)];
}

} // namespace

namespace tlemodel {

bool ReadsAsMinus(std::uint8_t b) {
    // Windows-1252's en dash and em dash; a test holds them to the code page's table.
    return b == 0x96 || b == 0x97;
}

const char* KindName(ETleFault kind) {
    return KindOf(kind).name;
}

// Error leaves the switch and reaches the final return, so any value other than Note or Warning
// reads as "error".
const char* SeverityName(ESeverity severity) {
    switch (severity) {
    case ESeverity::Note:
        return "note";
    case ESeverity::Warning:
        return "warning";
    case ESeverity::Error:
        break;
    }
    return "error";
}

EMark KindMark(ETleFault kind, int line) {
    return line == 1 ? KindOf(kind).mark1 : KindOf(kind).mark2;
}

bool OnBothLines(ETleFault kind) {
    return KindOf(kind).bothLines;
}

// Dispatches through the kind's row; only the length, shift and collapsed rows use the names.
std::string FaultMessage(const STleFault& fault, const SCommandNames& names) {
    return KindOf(fault.kind).message(fault, names);
}

namespace {

// The cause of a marked cell that no fault covers: the shift before it, which moved it
// ("moved by the character missing before column 9"), or the line's length or collapse,
// which left it empty or out of place. Empty when there is none.
std::string LineCause(const CTleModel& model, int line, std::int64_t column,
                      const SCommandNames& names) {
    // Takes the first Shift fault in the list on this line that starts at or before the column,
    // since a shift moves every column from where it starts.
    for (const STleFault& f : model) {
        if (f.kind != ETleFault::Shift || f.line != line || f.column > column) {
            continue;
        }
        const auto at = static_cast<long long>(f.column);
        if (f.other == 0) {
            return f.value == 1 ? Printf("moved by the character missing before column %lld", at)
                                : Printf("moved by the %lld characters missing before column %lld",
                                         f.value, at);
        }
        return f.value == 1
                   ? Printf("moved by the extra character at column %lld", at)
                   : Printf("moved by the %lld extra characters from column %lld", f.value, at);
    }
    // With no shift, it falls back to the line's Length or Collapsed fault, prefixed with its
    // severity the way CellText prints faults.
    for (const STleFault& f : model) {
        if ((f.kind == ETleFault::Length || f.kind == ETleFault::Collapsed) && f.line == line) {
            return std::string(SeverityName(f.severity)) + ": " + FaultMessage(f, names);
        }
    }
    return {};
}

} // namespace

// Lists every fault whose clamped cell range holds this column, each on a new line after its
// severity, so the cell of column 69 also shows faults lying past it.
std::string CellText(const CTleModel& model, int line, int index, const SCommandNames& names) {
    const std::int64_t column = index + 1;
    const tlefields::SField* field = CTleModel::FieldAt(line, column);
    std::string text = "line " + std::to_string(line) + ", column " + std::to_string(column);
    if (field != nullptr) {
        text += ": ";
        text += field->name;
    }
    for (const STleFault& f : model) {
        // A catalog-number fault holds one line's number but is listed on both.
        const bool onLine = f.line == line || OnBothLines(f.kind);
        if (onLine && FirstCell(f) <= column && column <= LastCell(f)) {
            text += '\n';
            text += SeverityName(f.severity);
            text += ": ";
            text += FaultMessage(f, names);
        }
    }
    // Every coloured cell says why.
    if (model.Mark(line, index) != EMark::None && text.find('\n') == std::string::npos) {
        const std::string cause = LineCause(model, line, column, names);
        text += cause.empty() ? "" : "\n" + cause;
    }
    return text;
}

} // namespace tlemodel
