#include "omm/ommread.h"

#include "omm/ommreaders.h"
#include "rules/tlefields.h"

#include <algorithm>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A bare COMMENT, or COMMENT and a space, is KVN, so "COMMENTS = x" is judged by its keyword
// instead. Otherwise the trimmed text before the first '=' must be a table keyword or
// CCSDS_OMM_VERS, which is tested apart from the table.
bool IsKvnLine(std::string_view line) {
    if (line.substr(0, 7) == "COMMENT" && (line.size() == 7 || line[7] == ' ')) {
        return true;
    }
    const std::size_t eq = line.find('=');
    return eq != std::string_view::npos &&
           (ommkeywords::IndexOf(ommreaders::Trimmed(line.substr(0, eq))) >= 0 ||
            ommreaders::Trimmed(line.substr(0, eq)) == "CCSDS_OMM_VERS");
}

// At least two cells of the row name keywords of the table.
bool IsCsvHeader(std::string_view line) {
    // Each cell is trimmed and loses one pair of enclosing double quotes, so a cell "X" counts as
    // X. A line without a comma is a single cell, and one known cell is not enough.
    int known = 0;
    while (!line.empty()) {
        const std::size_t comma = line.find(',');
        std::string_view cell = ommreaders::Trimmed(line.substr(0, comma));
        if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"') {
            cell = cell.substr(1, cell.size() - 2);
        }
        known += ommkeywords::IndexOf(cell) >= 0 ? 1 : 0;
        if (comma == std::string_view::npos) {
            break;
        }
        line.remove_prefix(comma + 1);
    }
    return known >= 2;
}

// The text's first lines are a TLE set: a line 1 and a line 2, after a name line or not.
bool StartsWithTleSet(std::string_view text) {
    // Lines the text lacks stay empty views, so a one-line text matches neither pattern. The two
    // patterns are a set without its name line and a set with one.
    std::string_view lines[3];
    for (std::string_view& line : lines) {
        const std::size_t end = text.find('\n');
        line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    using tlefields::BeginsElementLine;
    return (BeginsElementLine(lines[0], '1') && BeginsElementLine(lines[1], '2')) ||
           (BeginsElementLine(lines[1], '1') && BeginsElementLine(lines[2], '2'));
}

} // namespace

bool SOmmSet::HasErrors() const {
    for (const SOmmDiagnostic& d : diagnostics) {
        if (d.severity == EOmmSeverity::Error) {
            return true;
        }
    }
    return false;
}

// A linear search in message order, so for a keyword given twice the first value is returned.
const SOmmValue* SOmmSet::Find(std::string_view keyword) const {
    for (const SOmmValue& v : values) {
        if (v.keyword == keyword) {
            return &v;
        }
    }
    return nullptr;
}

// With onSet given, the set goes to it by reference and is never added to sets, so whatever
// outlives the call is for the callback to move or copy.
void SOmmFile::Keep(SOmmSet&& set) {
    if (onSet) {
        onSet(set, *this);
    } else {
        sets.push_back(std::move(set));
    }
}

bool SOmmSet::Has(std::string_view keyword) const {
    // A keyword outside the table has no bit and counts as not given, whatever values holds.
    const int index = ommkeywords::IndexOf(keyword);
    return index >= 0 && given[static_cast<std::size_t>(index)];
}

namespace ommreaders {

// Keeps m_line as one plus the line breaks before m_offset, with m_lineStart where that line
// begins, and counts the column in bytes from 1. Example: in "ab\ncd" a jump from 0 to 4 passes
// the break at 2, so the line becomes 2 starting at 3, and the column is 4 - 3 + 1 = 2.
SOmmPlace CPlaces::Scan(std::size_t offset) {
    if (offset > m_text.size()) {
        offset = m_text.size();
    }
    if (offset < m_offset) {
        // Back: count the line breaks passed over again.
        for (std::size_t k = offset; k < m_offset; ++k) {
            m_line -= m_text[k] == '\n' ? 1 : 0;
        }
        // The line starts after the last break before offset, or at 0 on the first line.
        // m_nextBreak is zeroed so that line's end is looked for again.
        const std::size_t before =
            offset == 0 ? std::string_view::npos : m_text.rfind('\n', offset - 1);
        m_lineStart = before == std::string_view::npos ? 0 : before + 1;
        m_offset = offset;
        m_nextBreak = 0;
    }
    // Most places asked fall on the line of the last one: its end is looked for once.
    if (m_nextBreak <= m_offset) {
        m_nextBreak = std::min(m_text.find('\n', m_offset), m_text.size());
    }
    // An offset on a line break stays on the line that break ends, since only breaks strictly
    // before it advance the count.
    while (m_nextBreak < offset) {
        ++m_line;
        m_lineStart = m_nextBreak + 1;
        m_nextBreak = std::min(m_text.find('\n', m_lineStart), m_text.size());
    }
    m_offset = offset;
    return {m_line, offset - m_lineStart + 1};
}

} // namespace ommreaders

namespace ommread {

std::optional<EOmmFormat> Detect(std::string_view text) {
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    text.remove_prefix(first);
    if (StartsWithTleSet(text)) {
        return std::nullopt; // a name line may begin with any character, '[' or '<' too
    }
    if (text.front() == '<') {
        return EOmmFormat::Xml;
    }
    if (text.front() == '{' || text.front() == '[') {
        return EOmmFormat::Json;
    }
    // Only the first non-blank line is judged, with a trailing CR trimmed so that CRLF texts match
    // too.
    const std::string_view line = ommreaders::Trimmed(text.substr(0, text.find('\n')), " \t\r");
    if (IsKvnLine(line)) {
        return EOmmFormat::Kvn;
    }
    // KVN is tried first, so a line that passes as a KVN line is never taken for a CSV header.
    if (IsCsvHeader(line)) {
        return EOmmFormat::Csv;
    }
    return std::nullopt;
}

SOmmFile Read(std::string_view text, std::string_view fileName, EOmmFormat format) {
    return Read(text, fileName, format, nullptr);
}

SOmmFile Read(std::string_view text, std::string_view fileName, EOmmFormat format,
              std::function<void(SOmmSet& set, const SOmmFile& file)> onSet, std::size_t padding) {
    (void)fileName;
    SOmmFile file;
    file.format = format;
    file.onSet = std::move(onSet);
    // padding reaches the JSON reader only.
    switch (format) {
    case EOmmFormat::Kvn:
        ommreaders::ReadKvn(text, file);
        break;
    case EOmmFormat::Xml:
        ommreaders::ReadXml(text, file);
        break;
    case EOmmFormat::Json:
        ommreaders::ReadJson(text, padding, file);
        break;
    case EOmmFormat::Csv:
        ommreaders::ReadCsv(text, file);
        break;
    }
    return file;
}

SOmmFile Read(std::string_view text, std::string_view fileName) {
    const std::optional<EOmmFormat> format = Detect(text);
    if (!format) {
        SOmmFile file;
        file.diagnostics.push_back(
            {EOmmSeverity::Error, "", 1, 1,
             "the text is no OMM: neither XML, JSON, KVN lines nor a CSV header of keywords"});
        return file;
    }
    return Read(text, fileName, *format);
}

const char* FormatName(EOmmFormat format) {
    switch (format) {
    case EOmmFormat::Kvn:
        return "kvn";
    case EOmmFormat::Xml:
        return "xml";
    case EOmmFormat::Json:
        return "json";
    case EOmmFormat::Csv:
        return "csv";
    }
    return "";
}

const char* SeverityName(EOmmSeverity severity) {
    switch (severity) {
    case EOmmSeverity::Error:
        return "error";
    case EOmmSeverity::Warning:
        return "warning";
    case EOmmSeverity::Note:
        return "note";
    }
    return "";
}

} // namespace ommread
