#pragma once

#include "omm/ommbuilder.h"
#include "omm/ommread.h"

#include <string_view>

// The four encodings' readers, each a tokenizer over the shared set builder.
namespace ommreaders {

void ReadKvn(std::string_view text, SOmmFile& file);
void ReadXml(std::string_view text, SOmmFile& file);
void ReadJson(std::string_view text, std::size_t padding, SOmmFile& file);
void ReadCsv(std::string_view text, SOmmFile& file);

// The text without these bytes at either end. Inline: every value of a catalog passes here.
inline std::string_view Trimmed(std::string_view text, std::string_view blanks = " \t") {
    const auto blank = [blanks](char c) {
        for (const char b : blanks) {
            if (c == b) {
                return true;
            }
        }
        return false;
    };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Lines and columns of byte offsets, asked in rising order (each call scans on from the
// last), so a reader pays for the line breaks once.
class CPlaces {
public:
    explicit CPlaces(std::string_view text) : m_text(text) {}
    SOmmPlace At(std::size_t offset) {
        // Most places asked fall on the line of the last one, whose end is known.
        if (offset >= m_offset && offset <= m_nextBreak && m_nextBreak > m_offset) {
            m_offset = offset;
            return {m_line, offset - m_lineStart + 1};
        }
        return Scan(offset);
    }

private:
    SOmmPlace Scan(std::size_t offset);

    std::string_view m_text;
    std::size_t m_offset = 0;
    std::size_t m_lineStart = 0;
    std::size_t m_nextBreak = 0; // the first line break at or after m_offset, once found
    std::uint64_t m_line = 1;
};

} // namespace ommreaders
