/*
 * Turns the entries of one scanned block into report records, text or one JSON object per line,
 * appended to a single output string. AddBlock walks the entries, hands each to the text or JSON
 * writer, then lets an orbit report add its part and calls the flush callback; a false from either
 * ends the block early. A set is diagnosed through the scanner, which keeps the decoded lines and
 * model of its latest Diagnose call, so Line1, Line2 and Diagnosis are read only after that call
 * for the same entry. Input text meant for a terminal goes through Shown, and JSON through Dump,
 * so no control byte of the input reaches the output raw.
 */
#include "check/tlereport.h"

#include "afx/core/cp1252.h"
#include "check/optionnames.h"
#include "check/tlelinetext.h"
#include "rules/tledate.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>

namespace tlereport {

namespace {

// The grid's colour pair of each mark (ANSI colours), in the marks' order.
struct SMarkColours {
    EMark mark;
    const char* pair;
};
// AppendGrid indexes this table by a mark's numeric value, so the row order must follow the enum's
// order.
constexpr SMarkColours kPairs[] = {
    {EMark::None, "\x1b[30;107m"},    // black on white
    {EMark::Blank, "\x1b[91;103m"},   // red on yellow
    {EMark::Point1, "\x1b[92;103m"},  // green on yellow
    {EMark::Sign, "\x1b[94;103m"},    // blue on yellow
    {EMark::Point2, "\x1b[94;103m"},  // blue on yellow
    {EMark::Checksum, "\x1b[97;40m"}, // white on black
    {EMark::Field, "\x1b[97;45m"},    // white on magenta: any other error
};
// Checks that each row's mark equals its index and that there is one row per mark up to Field, so
// kPairs[mark] never reads past the table or picks another mark's pair; swapping the Sign and
// Point2 rows would fail the build.
constexpr bool CoversEveryMark() {
    for (std::size_t i = 0; i < std::size(kPairs); ++i) {
        if (kPairs[i].mark != static_cast<EMark>(i)) {
            return false;
        }
    }
    return std::size(kPairs) == static_cast<std::size_t>(EMark::Field) + 1;
}
static_assert(CoversEveryMark(), "one colour pair for every mark, in the marks' order");
// Ends each coloured grid row so its last pair does not spill onto the '»' or onto later output.
constexpr const char* kReset = "\x1b[0m";
// After column 69 of a longer line: more follows.
constexpr const char* kMoreFollows = "\xC2\xBB";

} // namespace

// The header rows label each column from 1: column 37 gives ' ' over '7', column 40 gives '4' over
// '0'.
void AppendGrid(std::string& out, const CTleModel& model, std::string_view line1,
                std::string_view line2, bool colour) {
    constexpr int kColumns = CTleModel::kColumns;
    std::string tens;
    std::string units;
    for (int i = 1; i <= kColumns; ++i) {
        tens += i % 10 == 0 ? static_cast<char>('0' + i / 10) : ' ';
        units += static_cast<char>('0' + i % 10);
    }
    out += "    " + tens + "\n    " + units + "\n";
    for (int n = 1; n <= 2; ++n) {
        const std::string_view line = n == 1 ? line1 : line2;
        std::string marks;
        // Empty at the start of each row, so the row's first cell always emits its pair, even for
        // an unmarked cell.
        std::optional<EMark> current;
        out += "    ";
        for (int i = 0; i < kColumns; ++i) {
            const EMark mark = model.Mark(n, i);
            // Columns past the line's end read as 0 and draw a blank, so a short line's missing
            // columns can still show their mark.
            const auto c = i < static_cast<int>(line.size())
                               ? static_cast<unsigned char>(line[static_cast<size_t>(i)])
                               : 0;
            // Bytes from 0x80 up and control bytes draw nothing in the grid; the cell
            // still shows its colour pair, so an empty marked cell is seen.
            const char shown = c >= 0x20 && c < 0x7F ? static_cast<char>(c) : ' ';
            // An escape is written only where the mark changes, so a run of cells with the same
            // mark shares one.
            if (colour && mark != current) {
                out += kPairs[static_cast<std::size_t>(mark)].pair;
                current = mark;
            }
            out += shown;
            marks += mark != EMark::None ? '^' : ' ';
        }
        if (colour) {
            out += kReset;
        }
        // The model's length of the line, which may exceed the drawn columns; the '»' follows the
        // reset, so it is never coloured.
        if (model.Length(n) > kColumns) {
            out += kMoreFollows;
        }
        out += '\n';
        // Without colour, the '^' row carries the marks; it is trimmed of trailing blanks and left
        // out when no cell is marked.
        if (!colour) {
            while (!marks.empty() && marks.back() == ' ') {
                marks.pop_back();
            }
            if (!marks.empty()) {
                out += "    " + marks + '\n';
            }
        }
    }
}

} // namespace tlereport

namespace {

// Text of the input as a terminal shows it, one column per character, no control reaching
// it (an escape sequence would recolour or move the terminal's text). A C1 control (the
// bytes Windows-1252 leaves undefined included) shows as '?'; a C0 control and DEL as their
// control pictures (U+2409 for a tab) where pictures is set, so that a source line does not
// look right where it is not, else as '?' too.
std::string Shown(const char* data, const SLineRef& ref, bool pictures) {
    const std::string_view raw(data + ref.offset, ref.length);
    if (std::all_of(raw.begin(), raw.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) {
        return std::string(raw); // printable ASCII shows as it is
    }
    std::string scratch;
    // Decode gives one Windows-1252 byte per character, so each output unit below stands for one
    // column of the rules.
    const std::string_view text = tlelinetext::Decode(raw, scratch);
    std::string out;
    for (const char c : text) {
        const char32_t u = cp1252::ToUnicode(static_cast<unsigned char>(c));
        if ((u < 0x20 || u == 0x7F) && pictures) {
            // U+2400 + u, and U+2421 for DEL, in UTF-8.
            const char32_t picture = u == 0x7F ? 0x2421 : 0x2400 + u;
            out += "\xE2";
            out += static_cast<char>(0x80 | ((picture >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (picture & 0x3F));
        } else if (u < 0x20 || (u >= 0x7F && u < 0xA0)) {
            out += '?';
        } else {
            // The Windows-1252 byte c itself is passed, not u: AppendUtf8 performs the conversion
            // to UTF-8.
            tlelinetext::AppendUtf8(out, {&c, 1});
        }
    }
    return out;
}

// Control pictures keep one column per character, so a tab does not push the caret line out of
// step with its source line.
std::string SourceLine(const char* data, const SLineRef& ref) {
    return Shown(data, ref, true);
}

// The source line and a caret under the first column, '~' under the rest of a run.
void AppendSource(std::string& out, const std::string& line, std::int64_t column,
                  std::int64_t last) {
    // column and last count from 1. With column 19 and last 32 this writes 18 spaces, '^' and 13
    // '~'; last below column gives no '~', and both are capped at 80, so a column of 100 puts the
    // caret at 80 with no '~'.
    out += line;
    out += '\n';
    constexpr std::int64_t kWidest = 80;
    const std::int64_t from = std::min(column, kWidest);
    out.append(static_cast<size_t>(from - 1), ' ');
    out += '^';
    out.append(
        static_cast<size_t>(std::clamp<std::int64_t>(std::min(last, kWidest) - from, 0, kWidest)),
        '~');
    out += '\n';
}

// "1 set", but "0 sets" and "2 sets".
std::string Count(std::uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Builds the "FILE:LINE:COLUMN: " prefix that editors parse.
std::string LineLocation(std::string_view source, std::uint64_t line, std::int64_t column) {
    std::string text(source);
    text += ':';
    text += std::to_string(line);
    text += ':';
    text += std::to_string(column);
    text += ": ";
    return text;
}

const char* EntrySeverity(EEntryKind kind) {
    // Only a stray line is a warning; orphans and too-long lines are errors.
    return kind == EEntryKind::Stray ? "warning" : "error";
}

const char* EntryMessage(EEntryKind kind) {
    switch (kind) {
    case EEntryKind::OrphanLine1:
        return "line 1 of a set without a line 2 after it";
    case EEntryKind::OrphanLine2:
        return "line 2 of a set without a line 1 before it";
    case EEntryKind::Stray:
        return "line belongs to no set";
    case EEntryKind::TooLong:
        // Ties the message's number to kMaxLineBytes: a change there fails to build until this
        // text matches it.
        static_assert(tlescan::kMaxLineBytes == 4096);
        return "line is longer than 4096 bytes; the rest of it is skipped";
    case EEntryKind::Set:
        break;
    }
    // A set has no message of its own; each of its faults carries one.
    return "";
}

const char* EntryType(EEntryKind kind) {
    switch (kind) {
    case EEntryKind::OrphanLine1:
        return "orphan-line-1";
    case EEntryKind::OrphanLine2:
        return "orphan-line-2";
    case EEntryKind::Stray:
        return "stray";
    case EEntryKind::TooLong:
        return "too-long";
    case EEntryKind::Set:
        break;
    }
    return "set";
}

std::string Utf8(const char* data, const SLineRef& ref) {
    return tlelinetext::JsonText({data + ref.offset, ref.length});
}

// A name as the grid shows it, its controls as '?'.
std::string ShownName(const char* data, const SLineRef& ref) {
    return Shown(data, ref, false);
}

// Dumps on one line (indent -1) with non-ASCII kept as UTF-8 and invalid UTF-8 replaced instead of
// throwing, then escapes C1 and bidi controls, so each record stays one output line.
std::string Dump(const nlohmann::ordered_json& j) {
    return tlelinetext::EscapeJsonControls(
        j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

} // namespace

void CTleReport::AddTextEntry(std::string& out, std::string_view source, const char* data,
                              std::uint64_t firstLine, const SScanEntry& entry,
                              CTleScanner& scanner) const {
    // An entry outside sets gives a single diagnostic at column 1 of its line.
    if (entry.kind != EEntryKind::Set) {
        out += LineLocation(source, firstLine + entry.line1.index, 1);
        out += EntrySeverity(entry.kind);
        out += ": ";
        out += EntryMessage(entry.kind);
        out += '\n';
        // A line too long to hold is not shown.
        if (m_bSource && entry.kind != EEntryKind::TooLong) {
            AppendSource(out, SourceLine(data, entry.line1), 1, 1);
        }
        return;
    }
    // Diagnose decodes both lines into the scanner; the grid below reads them back through Line1
    // and Line2.
    const CTleModel& d = scanner.Diagnose(data, entry);
    // Built once per set rather than once per fault, as one set may carry many faults.
    std::string lines[2];
    if (m_bSource) {
        lines[0] = SourceLine(data, entry.line1);
        lines[1] = SourceLine(data, entry.line2);
    }
    for (const STleFault& f : d) {
        // f.line is 1 or 2; adding the line's index within the block to firstLine gives its line
        // number in the file.
        const SLineRef& ref = f.line == 1 ? entry.line1 : entry.line2;
        out += LineLocation(source, firstLine + ref.index, f.column);
        out += tlemodel::SeverityName(f.severity);
        out += ": ";
        out += tlemodel::FaultMessage(f, kOptionNames);
        out += '\n';
        if (m_bSource) {
            AppendSource(out, lines[f.line - 1], f.column, f.last);
        }
    }
    // The grid is drawn only for a set with at least one fault, under its name line when it has
    // one.
    if (m_bGrid && d.Count() > 0) {
        if (entry.hasName) {
            out += "    ";
            out += ShownName(data, entry.name);
            out += '\n';
        }
        tlereport::AppendGrid(out, d, scanner.Line1(), scanner.Line2(), m_bColour);
    }
}

void CTleReport::AddJsonEntry(std::string& out, std::string_view source, const char* data,
                              std::uint64_t firstLine, const SScanEntry& entry,
                              CTleScanner& scanner) const {
    // ordered_json keeps keys in the order they are set, so every record lists its fields in the
    // same order.
    nlohmann::ordered_json j;
    j["type"] = EntryType(entry.kind);
    j["source"] = std::string(source);
    if (entry.kind != EEntryKind::Set) {
        j["line"] = firstLine + entry.line1.index;
        j["severity"] = EntrySeverity(entry.kind);
        j["message"] = EntryMessage(entry.kind);
        j["text"] = Utf8(data, entry.line1);
        out += Dump(j);
        out += '\n';
        return;
    }
    const CTleModel& d = scanner.Diagnose(data, entry);
    j["format"] = "tle";
    // The set's number when both lines give the same one.
    const long long catalog1 = d.CatalogNumber(1);
    // Null unless both lines give the same non-negative number: 25544 and 25544 give 25544, 25544
    // and 25545 give null, while "catalog" below still lists both.
    j["norad_cat_id"] = catalog1 >= 0 && catalog1 == d.CatalogNumber(2)
                            ? nlohmann::ordered_json(catalog1)
                            : nlohmann::ordered_json(nullptr);
    j["name"] = entry.hasName ? nlohmann::ordered_json(Utf8(data, entry.name))
                              : nlohmann::ordered_json(nullptr);
    j["name_line"] = entry.hasName ? nlohmann::ordered_json(firstLine + entry.name.index)
                                   : nlohmann::ordered_json(nullptr);
    j["line1"] = firstLine + entry.line1.index;
    j["line2"] = firstLine + entry.line2.index;
    j["valid"] = d.IsValid();

    // The date exactly as the rules give it: the dialog's too.
    std::string date;
    tledate::DateText(scanner.Line1(), date);
    j["date"] = date;

    nlohmann::ordered_json codes = nlohmann::ordered_json::array();
    for (int n = 1; n <= 2; ++n) {
        // A negative code stands for none and becomes null.
        codes.push_back(d.Code(n) < 0 ? nlohmann::ordered_json(nullptr)
                                      : nlohmann::ordered_json(d.Code(n)));
    }
    j["checksums"] = codes;
    nlohmann::ordered_json catalog = nlohmann::ordered_json::array();
    for (int n = 1; n <= 2; ++n) {
        catalog.push_back(d.CatalogNumber(n) < 0 ? nlohmann::ordered_json(nullptr)
                                                 : nlohmann::ordered_json(d.CatalogNumber(n)));
    }
    j["catalog"] = catalog;

    nlohmann::ordered_json faults = nlohmann::ordered_json::array();
    for (const STleFault& f : d) {
        const SLineRef& ref = f.line == 1 ? entry.line1 : entry.line2;
        nlohmann::ordered_json o;
        o["line"] = firstLine + ref.index;
        o["column"] = f.column;
        o["last_column"] = f.last;
        o["severity"] = tlemodel::SeverityName(f.severity);
        o["kind"] = tlemodel::KindName(f.kind);
        o["message"] = tlemodel::FaultMessage(f, kOptionNames);
        faults.push_back(std::move(o));
    }
    j["faults"] = std::move(faults);
    if (m_pOrbit != nullptr && m_pOrbit->HasSummary()) {
        j["orbit"] =
            m_pOrbit->SummaryJson(scanner.Line1(), scanner.Line2(), firstLine + entry.line1.index);
    }
    out += Dump(j);
    out += '\n';
}

bool CTleReport::AddBlock(std::string& out, std::string_view source, const char* data,
                          std::uint64_t firstLine, const SScanResult& result,
                          CTleScanner& scanner) const {
    if (m_pOrbit != nullptr) {
        m_pOrbit->PrepareBlock(data, result, firstLine, scanner);
    }
    for (const SScanEntry& entry : result.entries) {
        // JSON carries every entry; text prints nothing for an entry when quiet.
        const bool printed = m_format == EFormat::Json || !m_bQuiet;
        if (m_format == EFormat::Json) {
            AddJsonEntry(out, source, data, firstLine, entry, scanner);
        } else if (!m_bQuiet) {
            AddTextEntry(out, source, data, firstLine, entry, scanner);
        }
        if (m_pOrbit != nullptr && m_pOrbit->AddsToSets() && entry.kind == EEntryKind::Set) {
            const std::uint64_t line1Number = firstLine + entry.line1.index;
            const std::string name = entry.hasName ? ShownName(data, entry.name) : "";
            // A printed set was diagnosed for its record; a quiet run's verdict comes with its
            // block's preparation, or is asked for here.
            const SPreparedSet* set = m_pOrbit->Prepared(line1Number);
            // -1 stands for no catalog number, as a negative CatalogNumber does.
            long long catalog1 = set != nullptr ? set->catalog1 : -1;
            long long catalog2 = set != nullptr ? set->catalog2 : -1;
            // A printed set has just been diagnosed by its writer, so Diagnosis still holds it; an
            // unprinted set with no prepared record is diagnosed here at verdict depth only.
            if (printed || set == nullptr) {
                const CTleModel& d =
                    printed ? scanner.Diagnosis()
                            : scanner.Diagnose(data, entry, CTleModel::EDepth::Verdict);
                catalog1 = d.CatalogNumber(1);
                catalog2 = d.CatalogNumber(2);
            }
            // A prepared set is passed with both catalog numbers; otherwise the decoded lines go
            // with catalog1, catalog2, and a single catalog number that is -1 unless the two
            // agree.
            const bool added =
                set != nullptr
                    ? m_pOrbit->AddSet(out, source, line1Number, *set, name, catalog1, catalog2)
                    : m_pOrbit->AddSet(out, source, line1Number, scanner.Line1(), scanner.Line2(),
                                       name, catalog1, catalog1 == catalog2 ? catalog1 : -1);
            if (!added) {
                return false;
            }
        }
        // Called after each entry with everything so far, so the callback may write and drain out;
        // a false stops the block.
        if (m_flush && !m_flush(out)) {
            return false;
        }
    }
    return true;
}

// Invalid is sets minus valid; lines outside sets count orphans and strays, too-long lines being
// counted among the strays.
void CTleReport::AddSummary(std::string& out, const STotals& totals) const {
    if (m_format == EFormat::Json) {
        nlohmann::ordered_json j;
        j["type"] = "summary";
        j["sets"] = totals.sets;
        j["valid"] = totals.valid;
        j["invalid"] = totals.Invalid();
        j["outside_sets"] = totals.orphans + totals.strays;
        out += Dump(j);
        out += '\n';
        return;
    }
    // For example "3 sets read, 2 valid, 1 invalid, 1 line outside sets".
    out += Count(totals.sets, "set", "sets") + " read, " + std::to_string(totals.valid) +
           " valid, " + std::to_string(totals.Invalid()) + " invalid";
    const std::uint64_t outside = totals.orphans + totals.strays;
    // The clause is left out when every line belonged to a set.
    if (outside > 0) {
        out += ", " + Count(outside, "line", "lines") + " outside sets";
    }
    out += '\n';
}

void CTleReport::AddNoSets(std::string& out, std::string_view source) const {
    constexpr const char* kNoSets = "no TLE set found";
    if (m_format == EFormat::Json) {
        nlohmann::ordered_json j;
        j["type"] = "no-sets";
        j["source"] = std::string(source);
        j["severity"] = "error";
        j["message"] = kNoSets;
        out += Dump(j);
        out += '\n';
        return;
    }
    // Same shape as a text diagnostic but with no line or column, as the whole source is at fault.
    out += std::string(source) + ": error: " + kNoSets + "\n";
}
