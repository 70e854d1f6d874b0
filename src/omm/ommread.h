#pragma once

#include "elements/elements.h"
#include "omm/ommkeywords.h"

#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Orbit Mean-elements Messages in any of their four encodings, read into elements records
// and checked keyword by keyword against the keyword table (omm/ommkeywords.h).
//
// The whole text comes in at once (the file checker reads a file up to kMaxTextBytes); the
// encoding is found from the content, never from a file name.

enum class EOmmFormat { Kvn, Xml, Json, Csv };

enum class EOmmSeverity { Error, Warning, Note };

struct SOmmDiagnostic {
    EOmmSeverity severity = EOmmSeverity::Error;
    std::string keyword;      // the keyword at fault; empty when the fault is of none
    std::uint64_t line = 0;   // from 1; where the value (or, when it is missing, the
    std::uint64_t column = 0; // message or set) begins; column in bytes from 1
    std::string message;      // words that follow the keyword, or a whole sentence
};

// A keyword as the message gives it, for writers that carry a message's other keywords over
// (comments, header, metadata, GM, covariance, user-defined parameters).
struct SOmmValue {
    std::string keyword;
    std::string text;
    std::uint64_t line = 0;
    std::uint64_t column = 0;
};

struct SOmmSet {
    EOmmFormat format = EOmmFormat::Kvn;
    SElements elements;
    // The keywords the elements record does not hold, in the message's order. A catalog's
    // set gives little else, so it costs no copies of what the elements hold already.
    std::vector<SOmmValue> values;
    std::bitset<ommkeywords::kKeywordCount> given; // the table's keywords the set gives
    std::uint64_t firstLine = 0;                   // the lines the set spans, from 1
    std::uint64_t lastLine = 0;
    std::size_t offset = 0; // and its bytes in the text
    std::size_t size = 0;
    std::vector<SOmmDiagnostic> diagnostics;
    // The keywords a provider's set leaves out that carry no doubt (no header, no constant
    // metadata), one bit each: two notes that every set of a catalog shares, so their words
    // are made only when asked for (ommread::Diagnostics). They stand after the first
    // habitsAt diagnostics, at the set's start.
    std::uint8_t habits = 0;
    std::uint32_t habitsAt = 0;
    std::uint64_t habitsLine = 0;
    std::uint64_t habitsColumn = 0;

    bool HasErrors() const;
    // The value a keyword was given, or null (also for the keywords the elements hold).
    const SOmmValue* Find(std::string_view keyword) const;
    // Whether the set gives a keyword of the table, whatever its value.
    bool Has(std::string_view keyword) const;
};

struct SOmmFile {
    EOmmFormat format = EOmmFormat::Kvn;
    std::vector<SOmmSet> sets;
    // Faults of the text rather than of one set: a document that does not parse or is cut
    // off, a CSV header row, a KVN line outside every message.
    std::vector<SOmmDiagnostic> diagnostics;

    // When given, each set goes here as soon as it is read (the file's faults found so far
    // in diagnostics) instead of into sets: a catalog is checked without holding it whole.
    std::function<void(SOmmSet& set, const SOmmFile& file)> onSet;
    void Keep(SOmmSet&& set);
};

namespace ommread {

// The most text one message file may hold: a whole public catalog is some 50 MB in its
// largest encoding. A larger file is refused, not read.
inline constexpr std::size_t kMaxTextBytes = 512u << 20;

// The encoding of a text from its first characters: '<' XML, '{' or '[' JSON, a line of
// "KEYWORD = value" KVN, a header row of keywords CSV; none for anything else (a TLE).
std::optional<EOmmFormat> Detect(std::string_view text);

// Every set of a message file. fileName only goes into words (XML's own errors).
SOmmFile Read(std::string_view text, std::string_view fileName);
// The same in a known encoding.
SOmmFile Read(std::string_view text, std::string_view fileName, EOmmFormat format);
// The bytes past a text's end that a caller holding them readable lets the JSON reader
// parse the text where it stands, not in a padded copy.
inline constexpr std::size_t kJsonPadding = 64;

// The same, each set handed to onSet as it is read (see SOmmFile::onSet). padding: how
// many bytes past the text's end may be read (never written).
SOmmFile Read(std::string_view text, std::string_view fileName, EOmmFormat format,
              std::function<void(SOmmSet& set, const SOmmFile& file)> onSet,
              std::size_t padding = 0);

// A set's diagnostics with the notes of its habits, in the order they were found.
std::vector<SOmmDiagnostic> Diagnostics(const SOmmSet& set);

const char* FormatName(EOmmFormat format);       // "kvn", "xml", "json", "csv"
const char* SeverityName(EOmmSeverity severity); // "error", "warning", "note"

} // namespace ommread
