#pragma once

#include "elements/elements.h"

#include <cstddef>
#include <string>

// Writes sets of elements as OMM (CCSDS 502.0-B-3) in one of its four encodings, one
// document for all of them: KVN messages one after another, one XML document (an <omm>, or
// an <ndm> holding one <omm> per set when there are several), one JSON array, one CSV table
// with its header row (the 17 columns providers serve, then BTERM and AGOM for SGP4-XP
// sets).
//
// Every value is written so that it reads back as the same number: a set read from a TLE
// and written here loses nothing.
enum class EOmmEncoding { Kvn, Xml, Json, Csv };

struct SOmmHeader {
    std::string strCreationDate; // "YYYY-MM-DDThh:mm:ss"
    std::string strOriginator = "ORVANTA";
};

class COmmWriter {
public:
    COmmWriter(EOmmEncoding encoding, SOmmHeader header);

    // Appends the text of one set to out. An XML document's first set is held back until
    // the writer knows whether a second follows (and an <ndm> is wanted).
    // Returns false, out and the count as they were, where the set has no text in the
    // encoding: a KVN line holds at most 254 characters, so a name longer than its line
    // leaves cannot be written there.
    bool Add(const SElements& elements, std::string& out);
    // Appends what closes the document (an empty input gives an empty array, table or
    // container).
    void End(std::string& out);

    std::size_t Count() const { return m_nSets; }

private:
    bool AddKvn(const SElements& e, std::string& out) const;
    void AddXml(const SElements& e, std::string& out) const;
    void AddJson(const SElements& e, std::string& out) const;
    void AddCsv(const SElements& e, std::string& out) const;

    EOmmEncoding m_encoding;
    SOmmHeader m_header;
    std::size_t m_nSets = 0;
    std::string m_strHeld; // the XML of the first set
};

namespace ommwriter {

// The encoding's name on the command line and in the profile ("kvn", "xml", "json", "csv").
const char* Name(EOmmEncoding encoding);
bool FromName(std::string_view name, EOmmEncoding& encoding);

// One set as a whole document of the encoding.
std::string Document(const SElements& elements, EOmmEncoding encoding, const SOmmHeader& header);

} // namespace ommwriter
