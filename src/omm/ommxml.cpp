/*
 * Reads OMMs from XML with expat, which calls back on each start tag, end tag and run of text
 * while the text is fed in chunks. A stack of SNode entries records what each open element is, so
 * each start tag is judged by its parent: root, message inside an NDM, frame from kFrames or
 * keyword. Anything unknown or misplaced is reported and its subtree skipped. Each <omm> opens an
 * SMessage whose builder receives every keyword's trimmed text at its end tag, and which goes to
 * SOmmFile::Keep at </omm> or at the text's end. Faults that end the parse go to the open message,
 * else to the file.
 */
#include "omm/ommreaders.h"

#include <expat.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using ommkeywords::EBlock;
using ommkeywords::kKeywords;

// Deeper than any message: an OMM in an NDM is eight elements down.
constexpr std::size_t kMaxDepth = 32;
// expat joins a namespace's name and an element's local name with this byte, and LocalName cuts at
// its last occurrence.
constexpr char kNamespaceSeparator = '\x01';
// The text goes to expat at most 2^20 bytes per call, which keeps each length within the int that
// XML_Parse takes.
constexpr std::size_t kChunk = 1u << 20;
constexpr std::string_view kHttpsInstance = "https://www.w3.org/2001/XMLSchema-instance";

// The element's name without its namespace.
std::string_view LocalName(const XML_Char* name) {
    const std::string_view full = name;
    const std::size_t cut = full.rfind(kNamespaceSeparator);
    return cut == std::string_view::npos ? full : full.substr(cut + 1);
}

// expat passes attributes as name and value pairs ending in a null. Names are compared by local
// name, so a prefixed attribute matches as well.
const XML_Char* Attribute(const XML_Char** attributes, std::string_view name) {
    for (int k = 0; attributes[k] != nullptr; k += 2) {
        if (LocalName(attributes[k]) == name) {
            return attributes[k + 1];
        }
    }
    return nullptr;
}

// White space as XML 1.0 defines it (its production S): around a keyword's value.
bool IsXmlWhitespace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// What an element is to the reader.
enum class ENode {
    Ndm,     // the container of several messages
    Omm,     // one message
    Frame,   // header, body, segment, metadata, data and the blocks: they hold keywords
    Keyword, // a keyword's value
    Skipped, // another kind of message in an NDM, or a fault already reported
};

struct SNode {
    ENode node;
    std::string name;
    // For frames, the block whose keywords they hold (none for body, segment and data).
    bool holdsBlock = false;
    EBlock block = EBlock::Header;
};

struct SFrame {
    const char* name;
    const char* parent;
    bool holdsBlock;
    EBlock block;
};

// A frame is recognised only under the parent named here, so <metadata> outside <segment> is no
// frame. block is read only where holdsBlock is true.
constexpr SFrame kFrames[] = {
    {"header", "omm", true, EBlock::Header},
    {"body", "omm", false, EBlock::Header},
    {"segment", "body", false, EBlock::Header},
    {"metadata", "segment", true, EBlock::Metadata},
    {"data", "segment", false, EBlock::Header},
    {"meanElements", "data", true, EBlock::MeanElements},
    {"spacecraftParameters", "data", true, EBlock::SpacecraftParameters},
    {"tleParameters", "data", true, EBlock::TleParameters},
    {"covarianceMatrix", "data", true, EBlock::Covariance},
    {"userDefinedParameters", "data", true, EBlock::UserDefined},
};

// Names the frame where a misplaced keyword's block belongs, for its diagnostic; empty when no
// frame holds that block.
const char* FrameOf(EBlock block) {
    for (const SFrame& f : kFrames) {
        if (f.holdsBlock && f.block == block) {
            return f.name;
        }
    }
    return "";
}

class CXmlReader {
public:
    CXmlReader(std::string_view text, SOmmFile& file)
        : m_text(text), m_file(file), m_places(text),
          m_parser(XML_ParserCreateNS(nullptr, kNamespaceSeparator)) {}
    ~CXmlReader() {
        if (m_parser != nullptr) {
            XML_ParserFree(m_parser);
        }
    }
    CXmlReader(const CXmlReader&) = delete;
    CXmlReader& operator=(const CXmlReader&) = delete;

    void Run() {
        if (m_parser == nullptr) {
            FileError({1, 1}, "no memory for the XML parser");
            return;
        }
        XML_SetUserData(m_parser, this);
        XML_SetElementHandler(m_parser, &CXmlReader::OnStart, &CXmlReader::OnEnd);
        XML_SetCharacterDataHandler(m_parser, &CXmlReader::OnText);
        XML_SetEntityDeclHandler(m_parser, &CXmlReader::OnEntity);
        XML_SetStartNamespaceDeclHandler(m_parser, &CXmlReader::OnNamespace);
        std::size_t at = 0;
        bool ok = true;
        // A do-while, so an empty text still gets one final parse call and expat reports it as an
        // error.
        do {
            const std::size_t n = std::min(kChunk, m_text.size() - at);
            const bool last = at + n == m_text.size();
            ok =
                XML_Parse(m_parser, m_text.data() + at, static_cast<int>(n), last) == XML_STATUS_OK;
            at += n;
        } while (ok && at < m_text.size());
        if (!ok && !m_stopped) {
            // Where the parser stands, by its byte: expat counts a lone CR as a line too.
            const SOmmPlace where = Here();
            const std::string words = std::string("the XML does not parse: ") +
                                      XML_ErrorString(XML_GetErrorCode(m_parser));
            Broken(where, words);
        }
        // An open message means no </omm> was seen. It is cut, finished and kept with its size
        // running to the text's end, so a truncated file still yields its partial set.
        if (m_message) {
            // The document ended inside a message.
            m_message->set.lastLine = Here().line;
            m_message->set.size = m_text.size() - m_message->set.offset;
            m_message->builder.Cut();
            m_message->builder.Finish(m_message->start);
            m_file.Keep(std::move(m_message->set));
            m_message.reset();
        }
    }

private:
    // builder is constructed from set, so set is declared first. The unique_ptr keeps both at one
    // address for the message's life.
    struct SMessage {
        SOmmSet set;
        COmmSetBuilder builder{EOmmFormat::Xml, set};
        SOmmPlace start;
    };

    void FileError(SOmmPlace where, std::string words) {
        m_file.diagnostics.push_back(
            {EOmmSeverity::Error, "", where.line, where.column, std::move(words)});
    }

    // A fault that stops the reading: the message being read carries it, or the file.
    void Broken(SOmmPlace where, std::string words) {
        if (m_message) {
            m_message->builder.Diagnose(EOmmSeverity::Error, "", where, words);
        } else {
            FileError(where, words);
        }
    }

    void Stop(SOmmPlace where, std::string words) {
        Broken(where, std::move(words));
        m_stopped = true;
        // XML_FALSE makes the stop final; the parse is not resumed.
        XML_StopParser(m_parser, XML_FALSE);
    }

    SOmmPlace Here() {
        const XML_Index index = XML_GetCurrentByteIndex(m_parser);
        // A negative index is clamped to the text's start.
        return m_places.At(index < 0 ? 0 : static_cast<std::size_t>(index));
    }

    void Start(std::string_view name, const XML_Char** attributes) {
        const SOmmPlace here = Here();
        // The depth test comes before the push, so the stack never holds more than kMaxDepth
        // entries. Stopping returns without a push, which End's empty-stack check allows for.
        if (m_stack.size() >= kMaxDepth) {
            Stop(here, "the XML nests deeper than " + std::to_string(kMaxDepth) + " elements");
            return;
        }
        const SNode* parent = m_stack.empty() ? nullptr : &m_stack.back();
        // Starts as Skipped, and stays so for COMMENT or another message under <ndm> and for any
        // element under a keyword, so their subtrees are passed over.
        SNode node{ENode::Skipped, std::string(name)};
        if (parent == nullptr) {
            if (name == "omm") {
                node.node = ENode::Omm;
                Open(attributes, here);
            } else if (name == "ndm") {
                node.node = ENode::Ndm;
            } else {
                Stop(here, "the root element is <" + std::string(name) +
                               ">: an OMM file holds an <omm> or an <ndm>");
                return;
            }
        } else if (parent->node == ENode::Skipped) {
            node.node = ENode::Skipped;
        } else if (parent->node == ENode::Ndm) {
            if (name == "omm") {
                node.node = ENode::Omm;
                Open(attributes, here);
            } else if (name != "COMMENT") {
                m_file.diagnostics.push_back(
                    {EOmmSeverity::Note, "", here.line, here.column,
                     "<" + std::string(name) + "> is a message of another kind: skipped"});
            }
        } else if (parent->node == ENode::Keyword) {
            // Text inside the nested element is not taken, since Skipped is then on top. Text
            // after it still joins the keyword's value.
            m_message->builder.Diagnose(EOmmSeverity::Error, parent->name, here,
                                        "holds an element <" + std::string(name) +
                                            ">: a keyword holds its value only");
        } else {
            node = Child(*parent, name, attributes, here);
        }
        m_stack.push_back(node);
    }

    SNode Child(const SNode& parent, std::string_view name, const XML_Char** attributes,
                SOmmPlace here) {
        for (const SFrame& f : kFrames) {
            if (name == f.name && parent.name == f.parent) {
                return {ENode::Frame, std::string(name), f.holdsBlock, f.block};
            }
        }
        const bool comment = name == "COMMENT";
        int index = ommkeywords::IndexOf(name);
        std::string keyword(name);
        // -2 marks a user-defined parameter. Its keyword is kUserDefinedPrefix plus the parameter
        // attribute, or the prefix alone when that is absent, and it always counts as placed.
        if (parent.holdsBlock && parent.block == EBlock::UserDefined && name == "USER_DEFINED") {
            const XML_Char* parameter = Attribute(attributes, "parameter");
            keyword = std::string(ommkeywords::kUserDefinedPrefix) + (parameter ? parameter : "");
            index = -2;
        }
        // A COMMENT belongs in any block frame or directly in <data>; a table keyword belongs only
        // in the frame holding its block.
        const bool placed = comment ? (parent.holdsBlock || parent.name == "data")
                                    : (index == -2 || (index >= 0 && parent.holdsBlock &&
                                                       kKeywords[index].block == parent.block));
        if (index == -1 && !comment) {
            m_message->builder.Diagnose(EOmmSeverity::Error, name, here,
                                        "is no keyword of an OMM, nor has it a place in one");
            return {ENode::Skipped, std::string(name)};
        }
        if (!placed) {
            m_message->builder.Diagnose(
                EOmmSeverity::Error, name, here,
                comment ? "stands in <" + std::string(parent.name) + ">, where no comment belongs"
                        : "belongs in <" + std::string(FrameOf(kKeywords[index].block)) +
                              ">, not in <" + std::string(parent.name) + ">");
            return {ENode::Skipped, std::string(name)};
        }
        // One keyword is read at a time, because nesting in a keyword is refused, so one set of
        // these fields is enough. The unit's place is the start tag's.
        m_keyword = keyword;
        m_value.clear();
        m_valuePlace = {};
        const XML_Char* units = Attribute(attributes, "units");
        m_hasUnit = units != nullptr;
        m_unit = units ? units : "";
        m_unitPlace = here;
        return {ENode::Keyword, std::string(name)};
    }

    void Open(const XML_Char** attributes, SOmmPlace here) {
        m_message = std::make_unique<SMessage>();
        m_message->start = here;
        m_message->set.firstLine = here.line;
        // The byte of the <omm> start tag, so size later spans from that tag through its close.
        m_message->set.offset = static_cast<std::size_t>(XML_GetCurrentByteIndex(m_parser));
        const XML_Char* id = Attribute(attributes, "id");
        const XML_Char* version = Attribute(attributes, "version");
        if (id == nullptr || std::string_view(id) != "CCSDS_OMM_VERS") {
            m_message->builder.Diagnose(EOmmSeverity::Error, "CCSDS_OMM_VERS", here,
                                        "is missing: <omm> names it in id=\"CCSDS_OMM_VERS\"");
        }
        // Both faults are reported when both attributes are missing. Without version nothing is
        // added for CCSDS_OMM_VERS.
        if (version == nullptr) {
            m_message->builder.Diagnose(EOmmSeverity::Error, "CCSDS_OMM_VERS", here,
                                        "is missing: <omm> gives it in version=\"3.0\"");
            return;
        }
        m_message->builder.Add("CCSDS_OMM_VERS", version, std::nullopt, here, {});
    }

    void End() {
        if (m_stack.empty()) {
            return;
        }
        const SNode node = m_stack.back();
        m_stack.pop_back();
        if (node.node == ENode::Keyword) {
            std::string_view value = m_value;
            std::size_t lead = 0;
            while (lead < value.size() && IsXmlWhitespace(value[lead])) {
                ++lead;
            }
            value.remove_prefix(lead);
            while (!value.empty() && IsXmlWhitespace(value.back())) {
                value.remove_suffix(1);
            }
            // The place is where the first run of text began, moved right past leading blanks when
            // none of them is a line break. With no text at all it is the end tag's place.
            // Example: text at column 8 that starts with two spaces gives column 10.
            SOmmPlace place = m_valuePlace.line != 0 ? m_valuePlace : Here();
            if (m_valuePlace.line != 0 && m_value.substr(0, lead).find('\n') == std::string::npos) {
                place.column += lead;
            }
            m_message->builder.Add(m_keyword, value,
                                   m_hasUnit ? std::optional<std::string_view>(m_unit)
                                             : std::nullopt,
                                   place, m_unitPlace);
        } else if (node.node == ENode::Omm && m_message) {
            const SOmmPlace here = Here();
            // Adding the end tag's byte count makes size cover the message through "</omm>".
            const auto end = static_cast<std::size_t>(XML_GetCurrentByteIndex(m_parser) +
                                                      XML_GetCurrentByteCount(m_parser));
            m_message->set.lastLine = here.line;
            m_message->set.size = end - m_message->set.offset;
            m_message->builder.Finish(m_message->start);
            m_file.Keep(std::move(m_message->set));
            m_message.reset();
        }
    }

    void Text(const XML_Char* text, int length) {
        if (m_stack.empty() || m_stack.back().node != ENode::Keyword) {
            return;
        }
        // expat may deliver one value in several runs; the place comes from the first, and every
        // run is appended.
        if (m_valuePlace.line == 0) {
            m_valuePlace = Here();
        }
        m_value.append(text, static_cast<std::size_t>(length));
    }

    static void XMLCALL OnStart(void* self, const XML_Char* name, const XML_Char** attributes) {
        static_cast<CXmlReader*>(self)->Start(LocalName(name), attributes);
    }
    static void XMLCALL OnEnd(void* self, const XML_Char*) {
        static_cast<CXmlReader*>(self)->End();
    }
    static void XMLCALL OnText(void* self, const XML_Char* text, int length) {
        static_cast<CXmlReader*>(self)->Text(text, length);
    }
    // Entities are refused outright: no message needs one, and their expansion is the
    // classic way to make a small file take all memory.
    static void XMLCALL OnEntity(void* self, const XML_Char* name, int, const XML_Char*, int,
                                 const XML_Char*, const XML_Char*, const XML_Char*,
                                 const XML_Char*) {
        auto* reader = static_cast<CXmlReader*>(self);
        reader->Stop(reader->Here(), "the XML declares an entity (" + std::string(name) +
                                         "): entities are refused");
    }
    static void XMLCALL OnNamespace(void* self, const XML_Char*, const XML_Char* uri) {
        auto* reader = static_cast<CXmlReader*>(self);
        // Noted once per file, however often the namespace is declared.
        if (uri != nullptr && std::string_view(uri) == kHttpsInstance && !reader->m_httpsNoted) {
            reader->m_httpsNoted = true;
            const SOmmPlace here = reader->Here();
            reader->m_file.diagnostics.push_back(
                {EOmmSeverity::Note, "", here.line, here.column,
                 "the schema-instance namespace is written with https, as a provider writes it: "
                 "read as its http name"});
        }
    }

    std::string_view m_text;
    SOmmFile& m_file;
    ommreaders::CPlaces m_places;
    XML_Parser m_parser;
    std::vector<SNode> m_stack;
    std::unique_ptr<SMessage> m_message;
    std::string m_keyword;
    std::string m_value;
    SOmmPlace m_valuePlace{};
    bool m_hasUnit = false;
    std::string m_unit;
    SOmmPlace m_unitPlace{};
    // Set by Stop, so Run adds no parse error for the abort on top of the stop's own diagnostic.
    bool m_stopped = false;
    bool m_httpsNoted = false;
};

} // namespace

namespace ommreaders {

void ReadXml(std::string_view text, SOmmFile& file) {
    CXmlReader(text, file).Run();
}

} // namespace ommreaders
