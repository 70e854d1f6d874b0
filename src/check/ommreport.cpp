/*
 * Formats OMM diagnostics and appends them to a caller's string, either as text lines with an
 * optional source line and caret, or as one JSON object per set or per file fault. Begin resets
 * the per-file state. Each AddSet first emits the file's own faults that lie on lines before the
 * set, then the set's record, any orbit output and a flush. End emits the file faults still
 * waiting, and Add runs that whole sequence over a file read in full. m_lineStarts is filled
 * lazily and reused across one file's diagnostics, so Begin must come before the first AddSet of
 * each file.
 */
#include "check/ommreport.h"

#include "check/tlelinetext.h"
#include "orbit/orbitsummary.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

// A source line longer than this shows as a window around the column.
constexpr std::size_t kWidest = 100;
// Columns of context kept before the caret when a long line is shown as a window.
constexpr std::size_t kBefore = 40;

// Invalid UTF-8 is replaced rather than thrown on, and control characters are then escaped.
std::string Dump(const nlohmann::ordered_json& j) {
    return tlelinetext::EscapeJsonControls(
        j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

// A fault's keys, after what `o` holds already.
nlohmann::ordered_json Fault(const SOmmDiagnostic& d, nlohmann::ordered_json o = {}) {
    o["line"] = d.line;
    o["column"] = d.column;
    o["severity"] = ommread::SeverityName(d.severity);
    o["keyword"] =
        d.keyword.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(d.keyword);
    // The message puts the keyword first, as the text form does.
    o["message"] = d.keyword.empty() ? d.message : d.keyword + " " + d.message;
    return o;
}

// Whether the model runs the set's theory: SGP4's, or SGP4-XP's, which it refuses in words.
bool RunsTheory(const SOmmSet& set) {
    const SOmmValue* theory = set.Find("MEAN_ELEMENT_THEORY");
    // A set that names no theory is taken as SGP4.
    return theory == nullptr || theory->text == "SGP" || theory->text == "SGP4" ||
           theory->text == "SGP/SGP4" || theory->text == "SGP4-XP";
}

} // namespace

void COmmReport::AddDiagnostic(std::string& out, std::string_view source, std::string_view text,
                               const SOmmDiagnostic& d) {
    out += source;
    out += ':' + std::to_string(d.line) + ':' + std::to_string(d.column) + ": ";
    out += ommread::SeverityName(d.severity);
    out += ": ";
    out += tlelinetext::EscapeControls(d.keyword.empty() ? d.message : d.keyword + " " + d.message);
    out += '\n';
    if (!m_bSource) {
        return;
    }
    // The line's start, counting the file's lines as far as asked.
    if (m_lineStarts.empty()) {
        m_lineStarts.push_back(0);
    }
    // Scanning stops once a start passes the text's end. A last line without a newline gets
    // text.size()+1 as the next start, which marks any line past the end.
    while (m_lineStarts.size() < d.line && m_lineStarts.back() <= text.size()) {
        const std::size_t end = text.find('\n', m_lineStarts.back());
        m_lineStarts.push_back(end == std::string_view::npos ? text.size() + 1 : end + 1);
    }
    if (d.line == 0 || d.line > m_lineStarts.size() || m_lineStarts[d.line - 1] > text.size()) {
        return;
    }
    std::string_view line = text.substr(m_lineStarts[d.line - 1]);
    line = line.substr(0, line.find('\n'));
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    std::size_t column = d.column > 0 ? d.column - 1 : 0;
    std::string shown;
    if (line.size() > kWidest) {
        // Example: column 151 (index 150) on a 300-byte line gives from 110 and to 210, with "..."
        // on both sides, and the caret moves to 150-110+3 = 43 to allow for the leading dots.
        const std::size_t from = column > kBefore ? std::min(column - kBefore, line.size()) : 0;
        const std::size_t to = std::min(line.size(), from + kWidest);
        shown = from > 0 ? "..." : "";
        shown += tlelinetext::EscapeControls(line.substr(from, to - from));
        shown += to < line.size() ? "..." : "";
        column = column - from + (from > 0 ? 3 : 0);
    } else {
        shown = tlelinetext::EscapeControls(line);
    }
    out += shown;
    out += '\n';
    // The caret indent is capped at 106: the window's 100 bytes plus two 3-character ellipses.
    out.append(std::min(column, kWidest + 6), ' ');
    out += "^\n";
}

void COmmReport::Begin(std::string_view source, std::string_view text) {
    m_source = source;
    m_text = text;
    m_lineStarts.clear();
    m_fileFaultsTaken = 0;
    m_pendingFaults.clear();
}

void COmmReport::FileFaultsBefore(std::string& out, const SOmmFile& file, std::uint64_t line,
                                  STotals& totals) {
    // The faults found since the last set join those waiting, in the order of their lines.
    if (m_fileFaultsTaken < file.diagnostics.size()) {
        for (; m_fileFaultsTaken < file.diagnostics.size(); ++m_fileFaultsTaken) {
            const SOmmDiagnostic& d = file.diagnostics[m_fileFaultsTaken];
            m_pendingFaults.push_back(d);
            (d.severity == EOmmSeverity::Error ? totals.orphans : totals.strays) += 1;
        }
        // Stable, so faults on the same line keep the order the reader found them in.
        std::stable_sort(
            m_pendingFaults.begin(), m_pendingFaults.end(),
            [](const SOmmDiagnostic& a, const SOmmDiagnostic& b) { return a.line < b.line; });
    }
    std::size_t shown = 0;
    // Only faults on lines before the given one are shown; those after the set wait for a later
    // call.
    for (; shown < m_pendingFaults.size() && m_pendingFaults[shown].line < line; ++shown) {
        const SOmmDiagnostic& d = m_pendingFaults[shown];
        if (m_bJson) {
            nlohmann::ordered_json j;
            j["type"] = "file-fault";
            j["source"] = std::string(m_source);
            j["format"] = ommread::FormatName(file.format);
            out += Dump(Fault(d, std::move(j)));
            out += '\n';
        } else if (!m_bQuiet) {
            AddDiagnostic(out, m_source, m_text, d);
        }
    }
    m_pendingFaults.erase(m_pendingFaults.begin(),
                          m_pendingFaults.begin() + static_cast<std::ptrdiff_t>(shown));
}

bool COmmReport::AddSet(std::string& out, const SOmmSet& set, const SOmmFile& file,
                        STotals& totals) {
    const std::string_view source = m_source;
    const char* format = ommread::FormatName(file.format);
    FileFaultsBefore(out, file, set.firstLine, totals);
    const bool valid = !set.HasErrors();
    ++totals.sets;
    totals.valid += valid ? 1 : 0;
    // noted counts valid sets that still carry diagnostics or a nonzero habits value.
    totals.noted += valid && (!set.diagnostics.empty() || set.habits != 0) ? 1 : 0;
    // The set's diagnostics in the order of their lines, when they are shown.
    std::vector<SOmmDiagnostic> all;
    // The pointers into all are sorted instead of the diagnostics themselves, so all must stay
    // alive while found is read.
    std::vector<const SOmmDiagnostic*> found;
    if (m_bJson || !m_bQuiet) {
        all = ommread::Diagnostics(set);
        for (const SOmmDiagnostic& d : all) {
            found.push_back(&d);
        }
        std::stable_sort(
            found.begin(), found.end(),
            [](const SOmmDiagnostic* a, const SOmmDiagnostic* b) { return a->line < b->line; });
    }
    const SElements& e = set.elements;
    // Orbit output is given only for sets with no error whose theory the model runs.
    const bool orbit = m_pOrbit != nullptr && valid && RunsTheory(set);
    if (m_bJson) {
        nlohmann::ordered_json j;
        j["type"] = "set";
        j["source"] = std::string(source);
        j["format"] = format;
        j["norad_cat_id"] = e.nCatalogNumber >= 0 ? nlohmann::ordered_json(e.nCatalogNumber)
                                                  : nlohmann::ordered_json(nullptr);
        j["name"] = set.Has("OBJECT_NAME") ? nlohmann::ordered_json(e.strName)
                                           : nlohmann::ordered_json(nullptr);
        j["line"] = set.firstLine;
        j["last_line"] = set.lastLine;
        j["valid"] = valid;
        j["epoch"] =
            set.Has("EPOCH") && e.epoch.nYear != 0
                ? nlohmann::ordered_json(orbitsummary::IsoTime(orbitsummary::EpochMicroseconds(e)))
                : nlohmann::ordered_json(nullptr);
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const SOmmDiagnostic* d : found) {
            list.push_back(Fault(*d));
        }
        j["faults"] = std::move(list);
        // The orbit key appears only when a summary was asked for; it is then null for a set that
        // gets none.
        if (m_pOrbit != nullptr && m_pOrbit->HasSummary()) {
            j["orbit"] = orbit ? m_pOrbit->SummaryJson(e) : nullptr;
        }
        out += Dump(j);
        out += '\n';
    } else if (!m_bQuiet) {
        for (const SOmmDiagnostic* d : found) {
            AddDiagnostic(out, source, m_text, *d);
        }
    }
    if (orbit && m_pOrbit->AddsToSets() &&
        !m_pOrbit->AddSet(out, source, set.firstLine, e, tlelinetext::EscapeControls(e.strName),
                          format, e.nCatalogNumber)) {
        return false;
    }
    // Without a flush the text keeps growing in out; with one, each set is a point where it may be
    // written out.
    return !m_flush || m_flush(out);
}

void COmmReport::End(std::string& out, const SOmmFile& file, STotals& totals) {
    // UINT64_MAX as the bound emits every remaining file fault.
    FileFaultsBefore(out, file, UINT64_MAX, totals);
}

bool COmmReport::Add(std::string& out, std::string_view source, std::string_view text,
                     const SOmmFile& file, STotals& totals) {
    Begin(source, text);
    for (const SOmmSet& set : file.sets) {
        if (!AddSet(out, set, file, totals)) {
            return false;
        }
    }
    End(out, file, totals);
    return true;
}
