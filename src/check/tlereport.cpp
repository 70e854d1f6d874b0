#include "check/tlereport.h"

#include "afx/core/cp1252.h"
#include "check/tlelinetext.h"
#include "rules/tlechecker.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace tlereport {

namespace {

std::string Describe(std::uint8_t b) {
    if (b == ' ') {
        return "a blank";
    }
    char text[16];
    if (b > 0x20 && b < 0x7F) {
        std::snprintf(text, sizeof text, "'%c'", static_cast<char>(b));
    } else {
        std::snprintf(text, sizeof text, "byte 0x%02X", b);
    }
    return text;
}

// The grid's colour pairs, in the order of GridPair: normal black on white, blank red on
// yellow, point of line 1 green on yellow, sign blue on yellow, point of line 2 blue on
// yellow, checksum white on black.
constexpr std::array<const char*, 6> kPairs = {"\x1b[30;107m", "\x1b[91;103m", "\x1b[92;103m",
                                               "\x1b[94;103m", "\x1b[94;103m", "\x1b[97;40m"};
constexpr const char* kReset = "\x1b[0m";

bool InTable(const int* table, int count, int index) {
    return std::find(table, table + count, index) != table + count;
}

} // namespace

const char* KindName(ETleFault kind) {
    switch (kind) {
    case ETleFault::Length:
        return "length";
    case ETleFault::LineNumber:
        return "line-number";
    case ETleFault::NulByte:
        return "zero-byte";
    case ETleFault::Blank:
        return "blank";
    case ETleFault::Point:
        return "point";
    case ETleFault::Sign:
        return "exponent-sign";
    case ETleFault::Checksum:
        return "checksum";
    case ETleFault::Catalog:
        return "catalog-number";
    }
    return "fault";
}

const char* SeverityName(ESeverity severity) {
    return severity == ESeverity::Error ? "error" : "note";
}

std::string FaultMessage(const STleFault& f) {
    char text[160];
    const std::string found = Describe(f.found);
    switch (f.kind) {
    case ETleFault::Length:
        std::snprintf(text, sizeof text, "line %d is %lld characters long, wants 69", f.line,
                      f.value);
        break;
    case ETleFault::LineNumber:
        std::snprintf(text, sizeof text, "column 1 wants the line number '%c', found %s", f.want,
                      found.c_str());
        break;
    case ETleFault::NulByte:
        std::snprintf(text, sizeof text, "column %d holds a zero byte, which ends the line",
                      f.column);
        break;
    case ETleFault::Blank:
        if (f.severity == ESeverity::Note) {
            std::snprintf(text, sizeof text,
                          "column %d holds %s where a blank belongs (the verdict accepts it)",
                          f.column, found.c_str());
        } else {
            std::snprintf(text, sizeof text, "column %d wants a blank, found %s", f.column,
                          found.c_str());
        }
        break;
    case ETleFault::Point:
        std::snprintf(text, sizeof text, "column %d wants '.', found %s", f.column, found.c_str());
        break;
    case ETleFault::Sign:
        std::snprintf(text, sizeof text, "column %d wants the exponent sign '-' or '+', found %s",
                      f.column, found.c_str());
        break;
    case ETleFault::Checksum:
        std::snprintf(text, sizeof text, "column 69 wants the checksum digit %lld, found %s",
                      f.value, found.c_str());
        break;
    case ETleFault::Catalog:
        std::snprintf(text, sizeof text, "catalog number %lld differs from line 1's %lld", f.value,
                      f.other);
        break;
    }
    return text;
}

int GridPair(std::string_view line, int lineNumber, int index, int code) {
    auto c = index < static_cast<int>(line.size()) ? line[static_cast<size_t>(index)] : '\0';
    if (static_cast<unsigned char>(c) >= 0x80) {
        c = '\0';
    }
    const SLineColumns columns = SLineColumns::Of(lineNumber);
    if (InTable(columns.spaces, columns.spaceCount, index)) {
        return c != ' ' ? 1 : 0;
    }
    if (InTable(columns.dots, columns.dotCount, index)) {
        return c != '.' ? (lineNumber == 1 ? 2 : 4) : 0;
    }
    if (lineNumber == 1 && InTable(CTleChecker::nComa1, CTleChecker::nComa1Count, index)) {
        return CTleChecker::IsExponentSign(c) ? 0 : 3;
    }
    if (index == CTleChecker::kChecksumIndex) {
        return c != '0' + code ? 5 : 0;
    }
    return 0;
}

void AppendGrid(std::string& out, std::string_view line1, std::string_view line2, bool colour) {
    constexpr int kColumns = CTleChecker::kLineLength;
    std::string tens;
    std::string units;
    for (int i = 1; i <= kColumns; ++i) {
        tens += i % 10 == 0 ? static_cast<char>('0' + i / 10) : ' ';
        units += static_cast<char>('0' + i % 10);
    }
    out += "    " + tens + "\n    " + units + "\n";
    for (int n = 1; n <= 2; ++n) {
        const std::string_view line = n == 1 ? line1 : line2;
        // The grid's digit for a line of any length but 69 is 0, as the display presets it.
        const bool whole = line.size() == static_cast<size_t>(kColumns) &&
                           std::memchr(line.data(), 0, line.size()) == nullptr;
        const int code = whole ? CTleDiagnosis::ChecksumDigit(line) : 0;
        std::string marks;
        int current = -1;
        out += "    ";
        for (int i = 0; i < kColumns; ++i) {
            const int pair = GridPair(line, n, i, code);
            const auto c = i < static_cast<int>(line.size())
                               ? static_cast<unsigned char>(line[static_cast<size_t>(i)])
                               : 0;
            // Bytes from 0x80 up and control bytes draw nothing in the grid; the cell
            // still shows its colour pair, so an empty marked cell is seen.
            const char shown = c >= 0x20 && c < 0x7F ? static_cast<char>(c) : ' ';
            if (colour && pair != current) {
                out += kPairs[static_cast<size_t>(pair)];
                current = pair;
            }
            out += shown;
            marks += pair != 0 ? '^' : ' ';
        }
        if (colour) {
            out += kReset;
        }
        out += '\n';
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

std::string LineLocation(std::string_view source, std::uint64_t line, int column) {
    std::string text(source);
    text += ':';
    text += std::to_string(line);
    text += ':';
    text += std::to_string(column);
    text += ": ";
    return text;
}

const char* EntryMessage(EEntryKind kind) {
    switch (kind) {
    case EEntryKind::OrphanLine1:
        return "error: line 1 of a set without a line 2 after it";
    case EEntryKind::OrphanLine2:
        return "error: line 2 of a set without a line 1 before it";
    case EEntryKind::Stray:
        return "warning: line belongs to no set";
    case EEntryKind::Set:
        break;
    }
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
    case EEntryKind::Set:
        break;
    }
    return "set";
}

std::string Utf8(const char* data, const SLineRef& ref) {
    std::string scratch;
    const std::string_view text = tlelinetext::Decode({data + ref.offset, ref.length}, scratch);
    std::string out;
    tlelinetext::AppendUtf8(out, text);
    return out;
}

// A name as the grid shows it on a terminal: control characters (an escape sequence would
// recolour or move the terminal's text), the C1 ones of the bytes Windows-1252 leaves
// undefined included, show as '?'.
std::string ShownName(const char* data, const SLineRef& ref) {
    std::string scratch;
    std::string text(tlelinetext::Decode({data + ref.offset, ref.length}, scratch));
    for (char& c : text) {
        const char32_t u = cp1252::ToUnicode(static_cast<unsigned char>(c));
        if (u < 0x20 || (u >= 0x7F && u < 0xA0)) {
            c = '?';
        }
    }
    std::string out;
    tlelinetext::AppendUtf8(out, text);
    return out;
}

std::string Dump(const nlohmann::ordered_json& j) {
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace

void CTleReport::AddTextEntry(std::string& out, std::string_view source, const char* data,
                              std::uint64_t firstLine, const SScanEntry& entry,
                              CTleScanner& scanner) const {
    if (entry.kind != EEntryKind::Set) {
        out += LineLocation(source, firstLine + entry.line1.index, 1);
        out += EntryMessage(entry.kind);
        out += '\n';
        return;
    }
    const CTleDiagnosis& d = scanner.Diagnose(data, entry);
    for (const STleFault& f : d) {
        const SLineRef& ref = f.line == 1 ? entry.line1 : entry.line2;
        out += LineLocation(source, firstLine + ref.index, f.column);
        out += tlereport::SeverityName(f.severity);
        out += ": ";
        out += tlereport::FaultMessage(f);
        out += '\n';
    }
    if (m_bGrid && d.Count() > 0) {
        if (entry.hasName) {
            out += "    ";
            out += ShownName(data, entry.name);
            out += '\n';
        }
        tlereport::AppendGrid(out, scanner.Line1(), scanner.Line2(), m_bColour);
    }
}

void CTleReport::AddJsonEntry(std::string& out, std::string_view source, const char* data,
                              std::uint64_t firstLine, const SScanEntry& entry,
                              CTleScanner& scanner) const {
    nlohmann::ordered_json j;
    j["type"] = EntryType(entry.kind);
    j["source"] = std::string(source);
    if (entry.kind != EEntryKind::Set) {
        j["line"] = firstLine + entry.line1.index;
        j["text"] = Utf8(data, entry.line1);
        out += Dump(j);
        out += '\n';
        return;
    }
    const CTleDiagnosis& d = scanner.Diagnose(data, entry);
    j["name"] = entry.hasName ? nlohmann::ordered_json(Utf8(data, entry.name))
                              : nlohmann::ordered_json(nullptr);
    j["name_line"] = entry.hasName ? nlohmann::ordered_json(firstLine + entry.name.index)
                                   : nlohmann::ordered_json(nullptr);
    j["line1"] = firstLine + entry.line1.index;
    j["line2"] = firstLine + entry.line2.index;
    j["valid"] = d.IsValid();

    // The date exactly as the rules give it, from the line as the dialog holds it.
    char buffer[81] = {};
    const std::string_view line1 = scanner.Line1();
    std::memcpy(buffer, line1.data(), std::min<size_t>(line1.size(), 80));
    CString date;
    CTleChecker().GetTleDate(buffer, date);
    j["date"] = date.str();

    nlohmann::ordered_json codes = nlohmann::ordered_json::array();
    for (int n = 1; n <= 2; ++n) {
        codes.push_back(d.Code(n) < 0 ? nlohmann::ordered_json(nullptr)
                                      : nlohmann::ordered_json(d.Code(n)));
    }
    j["checksums"] = codes;
    j["catalog"] = {d.CatalogNumber(1), d.CatalogNumber(2)};

    nlohmann::ordered_json faults = nlohmann::ordered_json::array();
    for (const STleFault& f : d) {
        const SLineRef& ref = f.line == 1 ? entry.line1 : entry.line2;
        nlohmann::ordered_json o;
        o["line"] = firstLine + ref.index;
        o["column"] = f.column;
        o["severity"] = tlereport::SeverityName(f.severity);
        o["kind"] = tlereport::KindName(f.kind);
        o["message"] = tlereport::FaultMessage(f);
        faults.push_back(std::move(o));
    }
    j["faults"] = std::move(faults);
    out += Dump(j);
    out += '\n';
}

void CTleReport::AddBlock(std::string& out, std::string_view source, const char* data,
                          std::uint64_t firstLine, const SScanResult& result,
                          CTleScanner& scanner) const {
    for (const SScanEntry& entry : result.entries) {
        if (m_format == EFormat::Json) {
            AddJsonEntry(out, source, data, firstLine, entry, scanner);
        } else if (!m_bQuiet) {
            AddTextEntry(out, source, data, firstLine, entry, scanner);
        }
    }
}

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
    out += std::to_string(totals.sets) + " sets read, " + std::to_string(totals.valid) +
           " valid, " + std::to_string(totals.Invalid()) + " invalid";
    const std::uint64_t outside = totals.orphans + totals.strays;
    if (outside > 0) {
        out += ", " + std::to_string(outside) + " lines outside sets";
    }
    out += '\n';
}
