/*
 * Reads a KVN OMM text line by line into sets of the file, one set per message. Run splits the
 * text at line breaks and hands each line to Line. Line opens a new message at each CCSDS_OMM_VERS
 * line, or at the first non-blank line when none is open, and closes the one before. Each KEYWORD
 * = value or COMMENT line goes to the message's COmmSetBuilder with its value, its bracketed unit
 * and their places. Order then checks the keyword's place in the table's order and where pending
 * COMMENT lines stand. Faults outside any message go to the file's diagnostics.
 */
#include "omm/ommreaders.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

using ommkeywords::EType;
using ommkeywords::kKeywords;
using ommreaders::Trimmed;

// A longer line is reported at column 255, the first one past the limit.
constexpr std::size_t kMaxLine = 254;
constexpr int kVersion = ommkeywords::IndexOf("CCSDS_OMM_VERS");
constexpr int kComment = ommkeywords::IndexOf("COMMENT");
// User-defined keywords take a place past every table index, so the order check puts them after
// all others, and blockOf gives them their own block.
constexpr int kUserDefined = ommkeywords::kKeywordCount; // after every keyword of the table

bool IsKeywordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsLower(char c) {
    return c >= 'a' && c <= 'z';
}

// One message being read: its builder and where its keywords stand in the standard's order.
struct SMessage {
    SOmmSet set;
    // builder is constructed with set, so set must come first in declaration order; the message is
    // not copyable and lives behind a unique_ptr until Close moves the set out.
    COmmSetBuilder builder{EOmmFormat::Kvn, set};
    int lastIndex = -1;  // the last keyword's place in the table (COMMENT aside)
    SOmmPlace comment{}; // a COMMENT whose place the next keyword decides
    SOmmPlace start{};
    SMessage() = default;
    SMessage(const SMessage&) = delete;
    SMessage& operator=(const SMessage&) = delete;
};

class CKvnReader {
public:
    CKvnReader(std::string_view text, SOmmFile& file) : m_text(text), m_file(file) {}

    void Run() {
        // A byte order mark is the encoding's, not the text's.
        std::size_t at = m_text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
        // Lines count from 1 at the first call; offsets are into the whole text, so a set's offset
        // and size measure the text as given.
        std::uint64_t line = 0;
        while (at < m_text.size()) {
            std::size_t end = m_text.find('\n', at);
            const std::size_t next = end == std::string_view::npos ? m_text.size() : end + 1;
            end = end == std::string_view::npos ? m_text.size() : end;
            std::string_view content = m_text.substr(at, end - at);
            // A CRLF break leaves its carriage return in the line; removing it keeps it out of the
            // value and out of the printable check.
            if (!content.empty() && content.back() == '\r') {
                content.remove_suffix(1);
            }
            Line(content, ++line, at, next);
            at = next;
        }
        // The last message has no following CCSDS_OMM_VERS line to close it.
        Close();
    }

private:
    void Diagnose(EOmmSeverity severity, std::string_view keyword, SOmmPlace place,
                  std::string message) {
        // With no message open the diagnostic goes to the file; Line opens a message before
        // checking any non-blank line, so this happens for blank lines before the first message.
        if (m_message) {
            m_message->builder.Diagnose(severity, keyword, place, std::move(message));
        } else {
            m_file.diagnostics.push_back(
                {severity, std::string(keyword), place.line, place.column, std::move(message)});
        }
    }

    void Open(std::uint64_t line, std::size_t offset) {
        // Finishes and keeps the message before, if any, so each message is kept once and in text
        // order.
        Close();
        m_message = std::make_unique<SMessage>();
        m_message->start = {line, 1};
        m_message->set.firstLine = line;
        m_message->set.offset = offset;
    }

    void Close() {
        if (!m_message) {
            return;
        }
        m_message->builder.Finish(m_message->start);
        m_file.Keep(std::move(m_message->set));
        m_message.reset();
    }

    // The line rules: length, printable ASCII, no tab. The first fault of each kind.
    void LineRules(std::string_view content, std::uint64_t line) {
        if (content.size() > kMaxLine) {
            Diagnose(EOmmSeverity::Error, "", {line, kMaxLine + 1},
                     "the line is " + std::to_string(content.size()) +
                         " characters long: KVN allows 254");
        }
        bool tab = false;
        bool other = false;
        for (std::size_t k = 0; k < content.size(); ++k) {
            const auto c = static_cast<unsigned char>(content[k]);
            // The flags keep one diagnostic per kind per line, for the first such byte: a line of
            // ten tabs gives one.
            if (c == '\t' && !tab) {
                tab = true;
                Diagnose(EOmmSeverity::Error, "", {line, k + 1},
                         "a tab: KVN separates with blanks only");
            } else if (c != '\t' && (c < 0x20 || c > 0x7E) && !other) {
                other = true;
                char words[80];
                std::snprintf(words, sizeof words, "byte 0x%02X is not printable ASCII", c);
                Diagnose(EOmmSeverity::Error, "", {line, k + 1}, words);
            }
        }
    }

    void Line(std::string_view content, std::uint64_t line, std::size_t offset, std::size_t next) {
        const std::string_view trimmed = Trimmed(content);
        // A blank line is checked but never opens a message, and it leaves lastLine and size
        // alone, so trailing blank lines stay outside the set.
        if (trimmed.empty()) {
            LineRules(content, line);
            return;
        }
        const auto column = [&](std::string_view part) {
            return static_cast<std::uint64_t>(part.data() - content.data()) + 1;
        };
        const std::size_t eq = trimmed.find('=');
        // head is the first word, ended by a blank, a tab or '=', so EPOCH=x and EPOCH = x both
        // give EPOCH.
        const std::string_view head =
            trimmed.substr(0, trimmed.find_first_of(" \t=") == std::string_view::npos
                                  ? trimmed.size()
                                  : trimmed.find_first_of(" \t="));
        if (head == "CCSDS_OMM_VERS" || !m_message) {
            Open(line, offset);
        }
        LineRules(content, line);
        SMessage& m = *m_message;
        m.set.lastLine = line;
        // size runs from the message's first line through this line's break.
        m.set.size = next - m.set.offset;
        if (head == "COMMENT") {
            const std::string_view text = Trimmed(trimmed.substr(head.size()));
            m.builder.Add("COMMENT", text, std::nullopt, {line, column(trimmed)}, {});
            if (m.comment.line == 0) {
                m.comment = {line, column(trimmed)};
            }
            return;
        }
        if (eq == std::string_view::npos) {
            m.builder.Diagnose(EOmmSeverity::Error, "", {line, column(trimmed)},
                               "the line is neither KEYWORD = value nor a COMMENT");
            return;
        }
        const std::string_view keyword = Trimmed(trimmed.substr(0, eq));
        std::string_view value = Trimmed(trimmed.substr(eq + 1));
        // Lower-case letters pass as well-formed here so that they get their own diagnostic below;
        // anything else, such as a hyphen or a blank inside the keyword, makes the line no keyword
        // line.
        bool wellFormed = !keyword.empty();
        bool lower = false;
        for (char c : keyword) {
            lower = lower || IsLower(c);
            wellFormed = wellFormed && (IsKeywordChar(c) || IsLower(c));
        }
        if (!wellFormed) {
            m.builder.Diagnose(EOmmSeverity::Error, "", {line, column(trimmed)},
                               "the line is neither KEYWORD = value nor a COMMENT");
            return;
        }
        if (lower) {
            m.builder.Diagnose(EOmmSeverity::Error, keyword, {line, column(keyword)},
                               "is not in upper case, as KVN's keywords are");
            return;
        }
        int index = ommkeywords::IndexOf(keyword);
        // A unit in brackets after a value that is no text.
        std::optional<std::string_view> unit;
        SOmmPlace unitPlace{};
        // Example: INCLINATION = 51.6 [deg] gives the unit deg, the value 51.6 and unitPlace at
        // the '['. A text keyword keeps its brackets as part of its value.
        if ((index < 0 || kKeywords[index].type != EType::Text) && !value.empty() &&
            value.back() == ']') {
            const std::size_t open = value.rfind('[');
            if (open != std::string_view::npos) {
                unit = value.substr(open + 1, value.size() - open - 2);
                unitPlace = {line, column(value) + open};
                value = Trimmed(value.substr(0, open));
            }
        }
        const SOmmPlace valuePlace{line,
                                   value.empty() ? column(trimmed.substr(eq)) + 1 : column(value)};
        index = m.builder.Add(keyword, value, unit, valuePlace, unitPlace);
        // A negative index from Add, for a name the table lacks and that starts with the
        // user-defined prefix, marks a user-defined keyword; any other negative index takes no
        // part in the order check.
        const bool user = index < 0 && ommkeywords::IndexOf(keyword) < 0 &&
                          keyword.substr(0, ommkeywords::kUserDefinedPrefix.size()) ==
                              ommkeywords::kUserDefinedPrefix;
        const int place = user ? kUserDefined : index;
        if (place < 0) {
            return;
        }
        Order(m, keyword, place, {line, column(keyword)});
    }

    // Keywords in the standard's order; COMMENT lines at the start of the header, the
    // metadata or a block of the data.
    void Order(SMessage& m, std::string_view keyword, int place, SOmmPlace where) {
        const auto blockOf = [](int k) {
            return k >= ommkeywords::kKeywordCount ? ommkeywords::EBlock::UserDefined
                                                   : kKeywords[k].block;
        };
        if (m.comment.line != 0) {
            // A pending comment stands at a block's start when nothing but the version line came
            // before it, or when the keyword after it opens another block. Example: a COMMENT
            // between EPOCH and ECCENTRICITY, both of the mean elements, gets the warning.
            const bool atStart = m.lastIndex < 0 || m.lastIndex == kVersion ||
                                 blockOf(place) != blockOf(m.lastIndex);
            if (!atStart) {
                m.builder.Diagnose(EOmmSeverity::Warning, "COMMENT", m.comment,
                                   "stands inside a block: comments belong at the start of the "
                                   "header, the metadata or a block of the data");
            }
            m.comment = {};
        }
        // Example: EPOCH (index 13) after ECCENTRICITY (16) is an error; lastIndex stays 16, so
        // later keywords are still measured against the furthest place reached.
        if (place < m.lastIndex && place != kComment) {
            const std::string before = m.lastIndex >= ommkeywords::kKeywordCount
                                           ? "the user-defined parameters"
                                           : kKeywords[m.lastIndex].name;
            m.builder.Diagnose(EOmmSeverity::Error, keyword, where,
                               "comes after " + before +
                                   ", but the standard's order puts it before");
            return;
        }
        m.lastIndex = place;
    }

    std::string_view m_text;
    SOmmFile& m_file;
    std::unique_ptr<SMessage> m_message;
};

} // namespace

namespace ommreaders {

void ReadKvn(std::string_view text, SOmmFile& file) {
    CKvnReader(text, file).Run();
}

} // namespace ommreaders
