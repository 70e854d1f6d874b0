/*
 * Writes sets of elements as CCSDS OMM text in KVN, XML, JSON or CSV. Values turns each set into
 * 24 keyword rows in the standard's order, already formatted as text, and each Add* method walks
 * those rows in its own syntax. A COmmWriter keeps state between calls: Add is called once per set
 * and End once after the last, with m_nSets telling the first set from later ones. XML keeps the
 * first set in m_strHeld until it knows whether the document holds one set or several. Document
 * runs that sequence for a single set.
 */
#include "elements/ommwriter.h"

#include "afx/core/cp1252.h"
#include "elements/elementtext.h"
#include "omm/ommkeywords.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// The keywords an SGP4 OMM writes, in the standard's order; their blocks and units are the
// keyword table's.
using ommkeywords::EBlock;

// A keyword's row, found when compiling.
consteval const ommkeywords::SKeyword* Key(std::string_view name) {
    // Being consteval, each lookup by name is done at compile time, so Values pays nothing for it
    // at run time.
    return &ommkeywords::KeywordNamed(name);
}

// One row of a written set: the keyword's table row, which gives its name, block and unit, and the
// value already as text.
struct SValue {
    const ommkeywords::SKeyword* key;
    bool number; // JSON writes it bare
    std::string text;

    // The table's own view of the name: no count of its letters for every value written.
    std::string_view Keyword() const {
        // The index comes from pointer subtraction, so key must point into the
        // ommkeywords::kKeywords array.
        return ommkeywords::NameOf(static_cast<int>(key - ommkeywords::kKeywords));
    }
    EBlock Block() const { return key->block; }
    std::string_view Unit() const { return key->unit; }
};

// The four blocks an SGP4 OMM has, in XML's order.
std::size_t XmlBlock(EBlock block) {
    // The index picks the matching entries of kOpen, kClose and kIndent in AddXml. Any block other
    // than the first three shares index 3, the tleParameters element.
    switch (block) {
    case EBlock::Header:
        return 0;
    case EBlock::Metadata:
        return 1;
    case EBlock::MeanElements:
        return 2;
    default:
        return 3;
    }
}

// Written as the CCSDS_OMM_VERS value in KVN and JSON, and as the version attribute of <omm> in
// XML.
constexpr std::string_view kVersion = "3.0";

// Names of objects that have none: the standard's word for an unknown value.
constexpr std::string_view kUnknown = "UNKNOWN";

using SValues = std::array<SValue, 24>;

// A text value as every encoding carries it and reads it back the same: UTF-8 (text that
// is not is taken as Windows-1252, as a TLE's is), control characters and the two
// non-characters XML refuses as blanks, none at either end (the blanks a name line pads
// with, which readers trim); UNKNOWN for none.
std::string Text(std::string_view given) {
    // Text that fails the UTF-8 test is converted from Windows-1252 first, so the loop below
    // decodes UTF-8 sequences.
    const std::string utf8 = cp1252::IsUtf8(given) ? std::string(given) : cp1252::ToUtf8(given);
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        // Taking at least one byte per step keeps the loop moving even if Utf8Sequence reports no
        // length.
        const std::size_t n =
            std::max<std::size_t>(cp1252::Utf8Sequence(p + i, utf8.size() - i, &cp), 1);
        // A barred character, whatever its byte length, becomes one blank, which the trim below
        // removes when it stands at either end.
        if (cp < 0x20 || cp == 0x7F || cp == 0xFFFE || cp == 0xFFFF) {
            out += ' ';
        } else {
            out.append(utf8, i, n);
        }
        i += n;
    }
    // For example "  ISS (ZARYA)   " comes out as "ISS (ZARYA)". An empty or all-blank name
    // becomes UNKNOWN.
    const std::size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos) {
        return std::string(kUnknown);
    }
    return out.substr(first, out.find_last_not_of(' ') + 1 - first);
}

SValues Values(const SElements& e, const SOmmHeader& header) {
    // An SGP4-XP set writes BTERM and AGOM in the slots of BSTAR and MEAN_MOTION_DDOT, so the
    // array keeps 24 rows either way.
    const bool xp = e.nEphemerisType == SElements::kSgp4Xp;
    // Negative integers are written as 0, so a number left at kNotGiven (-1) comes out as 0.
    const auto integer = [](std::int64_t n) { return std::to_string(n < 0 ? 0 : n); };
    const auto number = [](double d) { return elementtext::Number(d); };
    return {{
        {Key("CCSDS_OMM_VERS"), false, std::string(kVersion)},
        {Key("CREATION_DATE"), false, header.strCreationDate},
        {Key("ORIGINATOR"), false, header.strOriginator},
        {Key("OBJECT_NAME"), false, Text(e.strName)},
        {Key("OBJECT_ID"), false, Text(elementtext::Designator(e.strDesignator))},
        {Key("CENTER_NAME"), false, "EARTH"},
        {Key("REF_FRAME"), false, "TEME"},
        {Key("TIME_SYSTEM"), false, "UTC"},
        {Key("MEAN_ELEMENT_THEORY"), false, xp ? "SGP4-XP" : "SGP4"},
        {Key("EPOCH"), false, elementtext::Epoch(e.epoch)},
        {Key("MEAN_MOTION"), true, number(e.dMeanMotion)},
        {Key("ECCENTRICITY"), true, number(e.dEccentricity)},
        {Key("INCLINATION"), true, number(e.dInclination)},
        {Key("RA_OF_ASC_NODE"), true, number(e.dRaan)},
        {Key("ARG_OF_PERICENTER"), true, number(e.dArgPerigee)},
        {Key("MEAN_ANOMALY"), true, number(e.dMeanAnomaly)},
        {Key("EPHEMERIS_TYPE"), true, integer(e.nEphemerisType)},
        {Key("CLASSIFICATION_TYPE"), false, std::string(1, e.cClassification)},
        {Key("NORAD_CAT_ID"), true, integer(e.nCatalogNumber)},
        {Key("ELEMENT_SET_NO"), true, integer(e.nElementSetNumber)},
        {Key("REV_AT_EPOCH"), true, integer(e.nRevolutionNumber)},
        xp ? SValue{Key("BTERM"), true, number(e.dBterm)}
           : SValue{Key("BSTAR"), true, number(e.dBstar)},
        {Key("MEAN_MOTION_DOT"), true, number(e.dMeanMotionDot)},
        xp ? SValue{Key("AGOM"), true, number(e.dAgom)}
           : SValue{Key("MEAN_MOTION_DDOT"), true, number(e.dMeanMotionDDot)},
    }};
}

// The columns of a provider's CSV, in its order, then an SGP4-XP set's own terms: each set
// leaves the other theory's columns empty, which a reader takes as not given.
constexpr std::array<std::string_view, 19> kCsvColumns = {"OBJECT_NAME",
                                                          "OBJECT_ID",
                                                          "EPOCH",
                                                          "MEAN_MOTION",
                                                          "ECCENTRICITY",
                                                          "INCLINATION",
                                                          "RA_OF_ASC_NODE",
                                                          "ARG_OF_PERICENTER",
                                                          "MEAN_ANOMALY",
                                                          "EPHEMERIS_TYPE",
                                                          "CLASSIFICATION_TYPE",
                                                          "NORAD_CAT_ID",
                                                          "ELEMENT_SET_NO",
                                                          "REV_AT_EPOCH",
                                                          "BSTAR",
                                                          "MEAN_MOTION_DOT",
                                                          "MEAN_MOTION_DDOT",
                                                          "BTERM",
                                                          "AGOM"};

// KVN holds printable ASCII only.
void AppendAscii(std::string& out, std::string_view text) {
    // Every byte of a multi-byte UTF-8 character falls outside the range, so a name with a
    // two-byte letter gets two '?' in its place.
    for (char c : text) {
        out += c >= ' ' && c <= '~' ? c : '?';
    }
}

void AppendXmlText(std::string& out, std::string_view text) {
    // Only &, < and > are escaped: the text is element content, where quotes need no escape. Bytes
    // from 0x80 up pass unchanged.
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
    const auto special = [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; };
    // A field is quoted only when it holds a comma, a quote or a line break, and each quote inside
    // is doubled: a"b,c is written "a""b,c".
    if (std::none_of(text.begin(), text.end(), special)) {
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
// Inserted as attributes right after the tag name of the root element: <ndm> for several sets,
// <omm> for one.
constexpr std::string_view kSchema =
    " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
    " xsi:noNamespaceSchemaLocation=\"https://sanaregistry.org/r/ndmxml_unqualified/"
    "ndmxml-3.0.0-master-3.0.xsd\"";

// The header row, written once before the first set (or alone when there is none).
void AddCsvHeader(std::string& out) {
    // The bare names, comma-separated and without quoting, since none of the listed names holds a
    // comma, quote or line break.
    for (std::size_t k = 0; k < kCsvColumns.size(); ++k) {
        out += k == 0 ? "" : ",";
        out += kCsvColumns[k];
    }
    out += '\n';
}

} // namespace

COmmWriter::COmmWriter(EOmmEncoding encoding, SOmmHeader header)
    : m_encoding(encoding), m_header(std::move(header)) {}

// Only KVN can return false; AddKvn then leaves out as it was, and the refused set is not counted
// in m_nSets.
bool COmmWriter::Add(const SElements& e, std::string& out) {
    switch (m_encoding) {
    case EOmmEncoding::Kvn:
        if (!AddKvn(e, out)) {
            return false;
        }
        break;
    case EOmmEncoding::Xml:
        // The first set waits in m_strHeld, because a lone set becomes its own <omm> document
        // while several need an <ndm> root before the first.
        if (m_nSets == 0) {
            AddXml(e, m_strHeld);
        } else {
            // Once a second set arrives the document holds several, so the declaration, the root
            // and the held first set go out ahead of it.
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
        // The opening bracket comes before the first object, and a comma with a line break before
        // each later one; End writes the closing bracket.
        out += m_nSets == 0 ? "[\n" : ",\n";
        AddJson(e, out);
        break;
    case EOmmEncoding::Csv:
        if (m_nSets == 0) {
            AddCsvHeader(out);
        }
        AddCsv(e, out);
        break;
    }
    ++m_nSets;
    return true;
}

// Called once after the last Add, it completes the document the Add calls began. With no set added
// it writes an empty document.
void COmmWriter::End(std::string& out) {
    switch (m_encoding) {
    case EOmmEncoding::Kvn:
        break;
    case EOmmEncoding::Xml:
        if (m_nSets == 1) {
            // One set: a document of its own, the schema named on its <omm>.
            out += kXmlDeclaration;
            // AddXml always starts the held text with "<omm", so the schema attributes are spliced
            // in after those four characters, giving "<omm xmlns:xsi=... id=...".
            const std::size_t tag = std::string_view("<omm").size();
            out.append(m_strHeld, 0, tag);
            out += kSchema;
            out.append(m_strHeld, tag);
            m_strHeld.clear();
        } else {
            // No set at all still gives a well-formed document: the declaration and an empty <ndm>
            // element.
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
        // With no set the output is an empty array.
        out += m_nSets == 0 ? "[]\n" : "\n]\n";
        break;
    case EOmmEncoding::Csv:
        if (m_nSets == 0) {
            AddCsvHeader(out);
        }
        break;
    }
}

bool COmmWriter::AddKvn(const SElements& e, std::string& out) const {
    // The limit applies to each line without its line break. One line over it rolls back the whole
    // set, its separating blank line included, and returns false.
    constexpr std::size_t kKvnLine = 254;
    const std::size_t before = out.size();
    // Messages one after another, a blank line between them; a blank line between blocks.
    if (m_nSets > 0) {
        out += '\n';
    }
    // Starting at Header means no blank line is written before header-block values at the top;
    // each later change of block writes one.
    EBlock block = EBlock::Header;
    for (const SValue& v : Values(e, m_header)) {
        if (v.Block() != block) {
            out += '\n';
            block = v.Block();
        }
        const std::size_t start = out.size();
        out += v.Keyword();
        out += " = ";
        AppendAscii(out, v.text);
        if (!v.Unit().empty()) {
            out += " [";
            out += v.Unit();
            out += ']';
        }
        if (out.size() - start > kKvnLine) {
            out.resize(before);
            return false;
        }
        out += '\n';
    }
    return true;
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
    // The value -1 means no block is open yet, so the first value opens its block without closing
    // one.
    int block = -1;
    for (const SValue& v : values) {
        if (v.Keyword() == "CCSDS_OMM_VERS") {
            continue; // the <omm> element's version attribute
        }
        const int b = static_cast<int>(XmlBlock(v.Block()));
        if (b != block) {
            if (block >= 0) {
                out += kClose[static_cast<std::size_t>(block)];
            }
            block = b;
            // kOpen[1] also opens body and segment, and kOpen[2] opens data, matching the extra
            // tags that kClose[3] closes.
            out += kOpen[static_cast<std::size_t>(block)];
        }
        out += kIndent[static_cast<std::size_t>(block)];
        out += '<';
        out += v.Keyword();
        out += '>';
        AppendXmlText(out, v.text);
        out += "</";
        out += v.Keyword();
        out += ">\n";
    }
    // The last open block is closed after the loop; kClose[3] also ends data, segment and body.
    out += kClose[static_cast<std::size_t>(block)];
    out += "</omm>\n";
}

void COmmWriter::AddJson(const SElements& e, std::string& out) const {
    // Each set is one JSON object on one line. Values with the number flag go out bare and the
    // rest quoted, so the version is "3.0" in quotes but MEAN_MOTION is a bare number.
    out += '{';
    bool first = true;
    for (const SValue& v : Values(e, m_header)) {
        out += first ? "\"" : ", \"";
        first = false;
        out += v.Keyword();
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
    // Each column's row of the keyword table: a value is told by its row, not by its name.
    static constexpr std::array<const ommkeywords::SKeyword*, kCsvColumns.size()> kColumnKeys = [] {
        // Built from the same keyword table as Values' Key calls, so columns and values are
        // matched by pointer rather than by comparing names.
        std::array<const ommkeywords::SKeyword*, kCsvColumns.size()> keys{};
        for (std::size_t k = 0; k < kCsvColumns.size(); ++k) {
            keys[k] = &ommkeywords::KeywordNamed(kCsvColumns[k]);
        }
        return keys;
    }();
    const SValues values = Values(e, m_header);
    for (std::size_t k = 0; k < kCsvColumns.size(); ++k) {
        out += k == 0 ? "" : ",";
        // A column without a matching value, such as BSTAR for an SGP4-XP set, gets nothing
        // between its commas, which makes an empty field.
        for (const SValue& v : values) {
            if (v.key == kColumnKeys[k]) {
                AppendCsvField(out, v.text);
                break;
            }
        }
    }
    out += '\n';
}

namespace ommwriter {

// These lower-case names are the ones FromName accepts.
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
    // Reached only by a value outside the four enumerators.
    return "kvn";
}

bool FromName(std::string_view name, EOmmEncoding& encoding) {
    for (EOmmEncoding e :
         {EOmmEncoding::Kvn, EOmmEncoding::Xml, EOmmEncoding::Json, EOmmEncoding::Csv}) {
        // Matching is exact and case-sensitive; when nothing matches, encoding keeps its value.
        if (name == Name(e)) {
            encoding = e;
            return true;
        }
    }
    return false;
}

// A whole document for one set. Add's result is not checked, so a KVN set with a line over the
// limit gives an empty string.
std::string Document(const SElements& elements, EOmmEncoding encoding, const SOmmHeader& header) {
    COmmWriter writer(encoding, header);
    std::string text;
    writer.Add(elements, text);
    writer.End(text);
    return text;
}

} // namespace ommwriter
