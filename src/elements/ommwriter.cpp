#include "elements/ommwriter.h"

#include "elements/elementtext.h"

#include <array>
#include <string_view>

namespace {

// The keywords an SGP4 OMM writes, in the standard's order, with the block each belongs to
// and its unit.
enum class EBlock { Header, Metadata, MeanElements, TleParameters };

struct SValue {
    std::string_view keyword;
    EBlock block;
    std::string_view unit; // empty: none
    bool number;           // JSON writes it bare
    std::string text;
};

constexpr std::string_view kVersion = "3.0";

// Names of objects that have none: the standard's word for an unknown value.
constexpr std::string_view kUnknown = "UNKNOWN";

using SValues = std::array<SValue, 24>;

// The name without the blanks a TLE's name line pads it with; UNKNOWN for none.
std::string Name(std::string_view name) {
    while (!name.empty() && name.back() == ' ') {
        name.remove_suffix(1);
    }
    return name.empty() ? std::string(kUnknown) : std::string(name);
}

SValues Values(const SElements& e, const SOmmHeader& header) {
    const bool xp = e.nEphemerisType == SElements::kSgp4Xp;
    const auto integer = [](std::int64_t n) { return std::to_string(n < 0 ? 0 : n); };
    const auto number = [](double d) { return elementtext::Number(d); };
    return {{
        {"CCSDS_OMM_VERS", EBlock::Header, {}, false, std::string(kVersion)},
        {"CREATION_DATE", EBlock::Header, {}, false, header.strCreationDate},
        {"ORIGINATOR", EBlock::Header, {}, false, header.strOriginator},
        {"OBJECT_NAME", EBlock::Metadata, {}, false, Name(e.strName)},
        {"OBJECT_ID",
         EBlock::Metadata,
         {},
         false,
         e.strDesignator.empty() ? std::string(kUnknown) : e.strDesignator},
        {"CENTER_NAME", EBlock::Metadata, {}, false, "EARTH"},
        {"REF_FRAME", EBlock::Metadata, {}, false, "TEME"},
        {"TIME_SYSTEM", EBlock::Metadata, {}, false, "UTC"},
        {"MEAN_ELEMENT_THEORY", EBlock::Metadata, {}, false, xp ? "SGP4-XP" : "SGP4"},
        {"EPOCH", EBlock::MeanElements, {}, false, elementtext::Epoch(e.epoch)},
        {"MEAN_MOTION", EBlock::MeanElements, "rev/day", true, number(e.dMeanMotion)},
        {"ECCENTRICITY", EBlock::MeanElements, {}, true, number(e.dEccentricity)},
        {"INCLINATION", EBlock::MeanElements, "deg", true, number(e.dInclination)},
        {"RA_OF_ASC_NODE", EBlock::MeanElements, "deg", true, number(e.dRaan)},
        {"ARG_OF_PERICENTER", EBlock::MeanElements, "deg", true, number(e.dArgPerigee)},
        {"MEAN_ANOMALY", EBlock::MeanElements, "deg", true, number(e.dMeanAnomaly)},
        {"EPHEMERIS_TYPE", EBlock::TleParameters, {}, true, integer(e.nEphemerisType)},
        {"CLASSIFICATION_TYPE",
         EBlock::TleParameters,
         {},
         false,
         std::string(1, e.cClassification)},
        {"NORAD_CAT_ID", EBlock::TleParameters, {}, true, integer(e.nCatalogNumber)},
        {"ELEMENT_SET_NO", EBlock::TleParameters, {}, true, integer(e.nElementSetNumber)},
        {"REV_AT_EPOCH", EBlock::TleParameters, {}, true, integer(e.nRevolutionNumber)},
        xp ? SValue{"BTERM", EBlock::TleParameters, "m**2/kg", true, number(e.dBterm)}
           : SValue{"BSTAR", EBlock::TleParameters, "1/ER", true, number(e.dBstar)},
        {"MEAN_MOTION_DOT", EBlock::TleParameters, "rev/day**2", true, number(e.dMeanMotionDot)},
        xp ? SValue{"AGOM", EBlock::TleParameters, "m**2/kg", true, number(e.dAgom)}
           : SValue{"MEAN_MOTION_DDOT", EBlock::TleParameters, "rev/day**3", true,
                    number(e.dMeanMotionDDot)},
    }};
}

// The columns of a provider's CSV, in its order.
constexpr std::array<std::string_view, 17> kCsvColumns = {
    "OBJECT_NAME",     "OBJECT_ID",           "EPOCH",
    "MEAN_MOTION",     "ECCENTRICITY",        "INCLINATION",
    "RA_OF_ASC_NODE",  "ARG_OF_PERICENTER",   "MEAN_ANOMALY",
    "EPHEMERIS_TYPE",  "CLASSIFICATION_TYPE", "NORAD_CAT_ID",
    "ELEMENT_SET_NO",  "REV_AT_EPOCH",        "BSTAR",
    "MEAN_MOTION_DOT", "MEAN_MOTION_DDOT"};

// KVN holds printable ASCII only.
void AppendAscii(std::string& out, std::string_view text) {
    for (char c : text) {
        out += c >= ' ' && c <= '~' ? c : '?';
    }
}

void AppendXmlText(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            // XML 1.0 allows no control character but tab, line feed and return.
            out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
        }
    }
}

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[(c >> 4) & 0xF];
            out += kHex[c & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
}

void AppendCsvField(std::string& out, std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += text;
        return;
    }
    out += '"';
    for (char c : text) {
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    out += '"';
}

constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
constexpr std::string_view kSchema =
    " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
    " xsi:noNamespaceSchemaLocation=\"https://sanaregistry.org/r/ndmxml_unqualified/"
    "ndmxml-3.0.0-master-3.0.xsd\"";

} // namespace

COmmWriter::COmmWriter(EOmmEncoding encoding, SOmmHeader header)
    : m_encoding(encoding), m_header(std::move(header)) {}

void COmmWriter::Add(const SElements& e, std::string& out) {
    switch (m_encoding) {
    case EOmmEncoding::Kvn:
        AddKvn(e, out);
        break;
    case EOmmEncoding::Xml:
        if (m_nSets == 0) {
            AddXml(e, m_strHeld);
        } else {
            if (m_nSets == 1) {
                out += kXmlDeclaration;
                out += "<ndm";
                out += kSchema;
                out += ">\n";
                out += m_strHeld;
                m_strHeld.clear();
            }
            AddXml(e, out);
        }
        break;
    case EOmmEncoding::Json:
        out += m_nSets == 0 ? "[\n" : ",\n";
        AddJson(e, out);
        break;
    case EOmmEncoding::Csv:
        if (m_nSets == 0) {
            for (std::size_t k = 0; k < kCsvColumns.size(); ++k) {
                out += k == 0 ? "" : ",";
                out += kCsvColumns[k];
            }
            out += '\n';
        }
        AddCsv(e, out);
        break;
    }
    ++m_nSets;
}

void COmmWriter::End(std::string& out) {
    switch (m_encoding) {
    case EOmmEncoding::Kvn:
        break;
    case EOmmEncoding::Xml:
        if (m_nSets == 1) {
            // One set: a document of its own, the schema named on its <omm>.
            out += kXmlDeclaration;
            const std::size_t tag = std::string_view("<omm").size();
            out.append(m_strHeld, 0, tag);
            out += kSchema;
            out.append(m_strHeld, tag);
            m_strHeld.clear();
        } else {
            if (m_nSets == 0) {
                out += kXmlDeclaration;
                out += "<ndm";
                out += kSchema;
                out += ">\n";
            }
            out += "</ndm>\n";
        }
        break;
    case EOmmEncoding::Json:
        out += m_nSets == 0 ? "[]\n" : "\n]\n";
        break;
    case EOmmEncoding::Csv:
        if (m_nSets == 0) {
            for (std::size_t k = 0; k < kCsvColumns.size(); ++k) {
                out += k == 0 ? "" : ",";
                out += kCsvColumns[k];
            }
            out += '\n';
        }
        break;
    }
}

void COmmWriter::AddKvn(const SElements& e, std::string& out) const {
    // Messages one after another, a blank line between them; a blank line between blocks.
    if (m_nSets > 0) {
        out += '\n';
    }
    EBlock block = EBlock::Header;
    for (const SValue& v : Values(e, m_header)) {
        if (v.block != block) {
            out += '\n';
            block = v.block;
        }
        out += v.keyword;
        out += " = ";
        AppendAscii(out, v.text);
        if (!v.unit.empty()) {
            out += " [";
            out += v.unit;
            out += ']';
        }
        out += '\n';
    }
}

void COmmWriter::AddXml(const SElements& e, std::string& out) const {
    const SValues values = Values(e, m_header);
    out += "<omm id=\"CCSDS_OMM_VERS\" version=\"";
    out += kVersion;
    out += "\">\n";
    // Block tags open and close around the values of each block.
    static constexpr std::array<std::string_view, 4> kOpen = {
        "  <header>\n", "  <body>\n    <segment>\n      <metadata>\n",
        "      <data>\n        <meanElements>\n", "        <tleParameters>\n"};
    static constexpr std::array<std::string_view, 4> kClose = {
        "  </header>\n", "      </metadata>\n", "        </meanElements>\n",
        "        </tleParameters>\n      </data>\n    </segment>\n  </body>\n"};
    static constexpr std::array<std::string_view, 4> kIndent = {"    ", "        ", "          ",
                                                                "          "};
    int block = -1;
    for (const SValue& v : values) {
        if (v.keyword == "CCSDS_OMM_VERS") {
            continue; // the <omm> element's version attribute
        }
        const int b = static_cast<int>(v.block);
        if (b != block) {
            if (block >= 0) {
                out += kClose[static_cast<std::size_t>(block)];
            }
            block = b;
            out += kOpen[static_cast<std::size_t>(block)];
        }
        out += kIndent[static_cast<std::size_t>(block)];
        out += '<';
        out += v.keyword;
        out += '>';
        AppendXmlText(out, v.text);
        out += "</";
        out += v.keyword;
        out += ">\n";
    }
    out += kClose[static_cast<std::size_t>(block)];
    out += "</omm>\n";
}

void COmmWriter::AddJson(const SElements& e, std::string& out) const {
    out += '{';
    bool first = true;
    for (const SValue& v : Values(e, m_header)) {
        out += first ? "\"" : ", \"";
        first = false;
        out += v.keyword;
        out += "\": ";
        if (v.number) {
            out += v.text;
        } else {
            AppendJsonString(out, v.text);
        }
    }
    out += '}';
}

void COmmWriter::AddCsv(const SElements& e, std::string& out) const {
    const SValues values = Values(e, m_header);
    for (std::size_t k = 0; k < kCsvColumns.size(); ++k) {
        std::string_view column = kCsvColumns[k];
        // An SGP4-XP set's own terms stand in the drag columns.
        if (e.nEphemerisType == SElements::kSgp4Xp) {
            column = column == "BSTAR" ? "BTERM" : column == "MEAN_MOTION_DDOT" ? "AGOM" : column;
        }
        for (const SValue& v : values) {
            if (v.keyword == column) {
                out += k == 0 ? "" : ",";
                AppendCsvField(out, v.text);
                break;
            }
        }
    }
    out += '\n';
}

namespace ommwriter {

const char* Name(EOmmEncoding encoding) {
    switch (encoding) {
    case EOmmEncoding::Kvn:
        return "kvn";
    case EOmmEncoding::Xml:
        return "xml";
    case EOmmEncoding::Json:
        return "json";
    case EOmmEncoding::Csv:
        return "csv";
    }
    return "kvn";
}

bool FromName(std::string_view name, EOmmEncoding& encoding) {
    for (EOmmEncoding e :
         {EOmmEncoding::Kvn, EOmmEncoding::Xml, EOmmEncoding::Json, EOmmEncoding::Csv}) {
        if (name == Name(e)) {
            encoding = e;
            return true;
        }
    }
    return false;
}

std::string Document(const SElements& elements, EOmmEncoding encoding, const SOmmHeader& header) {
    COmmWriter writer(encoding, header);
    std::string text;
    writer.Add(elements, text);
    writer.End(text);
    return text;
}

} // namespace ommwriter
