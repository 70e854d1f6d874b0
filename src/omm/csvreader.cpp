#include "omm/csvreader.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kLows = 0x7F7F7F7F7F7F7F7F;

// The high bit of each byte of the word that is zero, and of no other.
constexpr std::uint64_t ZeroBytes(std::uint64_t word) {
    return ~(((word & kLows) + kLows) | word | kLows);
}

// The first comma or line break at or after `at`, or the text's end: eight bytes at a time,
// for the fields of a catalog's rows.
std::size_t CommaOrBreak(std::string_view text, std::size_t at) {
    const std::size_t n = text.size();
    if constexpr (std::endian::native == std::endian::little) {
        for (; at + 8 <= n; at += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, text.data() + at, 8);
            const std::uint64_t stops =
                ZeroBytes(word ^ (kOnes * ',')) | ZeroBytes(word ^ (kOnes * '\n'));
            if (stops != 0) {
                return at + static_cast<std::size_t>(std::countr_zero(stops) >> 3);
            }
        }
    }
    while (at < n && text[at] != ',' && text[at] != '\n') {
        ++at;
    }
    return at;
}

} // namespace

bool CCsvReader::Next(std::vector<SCsvField>& fields) {
    // The fields are set in place, the vector grown only for a row longer than the last:
    // a catalog's rows are many and alike.
    std::size_t count = 0;
    if (fields.size() < 8) {
        fields.resize(8);
    }
    const auto keep = [&](const SCsvField& field) {
        if (count == fields.size()) {
            fields.resize(2 * count);
        }
        fields[count++] = field;
    };
    m_unescaped.clear();
    m_fault = nullptr;
    const std::size_t n = m_text.size();
    // Empty lines are no rows.
    while (m_at < n && (m_text[m_at] == '\n' ||
                        (m_text[m_at] == '\r' && m_at + 1 < n && m_text[m_at + 1] == '\n'))) {
        m_at += m_text[m_at] == '\r' ? 2 : 1;
    }
    if (m_at >= n) {
        fields.clear();
        return false;
    }
    m_rowOffset = m_at;
    const char* const data = m_text.data();
    const auto* lineFeed = static_cast<const char*>(std::memchr(data + m_at, '\n', n - m_at));
    const std::size_t rowEnd = lineFeed != nullptr ? static_cast<std::size_t>(lineFeed - data) : n;
    if (std::endian::native == std::endian::little &&
        std::memchr(data + m_at, '"', rowEnd - m_at) == nullptr) {
        // A row without quotes, as a catalog's are: split at each comma that eight bytes at
        // a time show, with no turn of the loop for a field of its own.
        std::size_t start = m_at;
        std::size_t at = m_at;
        for (; at + 8 <= n && at < rowEnd; at += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, data + at, 8);
            std::uint64_t commas = ZeroBytes(word ^ (kOnes * ','));
            if (rowEnd - at < 8) {
                commas &= (std::uint64_t{1} << (8 * (rowEnd - at))) - 1;
            }
            for (; commas != 0; commas &= commas - 1) {
                const std::size_t comma =
                    at + static_cast<std::size_t>(std::countr_zero(commas) >> 3);
                keep({m_text.substr(start, comma - start), start});
                start = comma + 1;
            }
        }
        for (; at < rowEnd; ++at) {
            if (data[at] == ',') {
                keep({m_text.substr(start, at - start), start});
                start = at + 1;
            }
        }
        // The last field, without the CR of a CR LF (or of a CR that ends the text).
        const std::size_t stop = rowEnd > start && data[rowEnd - 1] == '\r' ? rowEnd - 1 : rowEnd;
        keep({m_text.substr(start, stop - start), start});
        m_at = rowEnd < n ? rowEnd + 1 : n;
        fields.resize(count);
        return true;
    }
    for (;;) {
        SCsvField field;
        field.offset = m_at;
        if (m_at < n && m_text[m_at] == '"') {
            const std::size_t first = ++m_at;
            std::string* unescaped = nullptr;
            std::size_t runStart = first;
            bool closed = false;
            while (m_at < n) {
                const std::size_t quote = m_text.find('"', m_at);
                if (quote == std::string_view::npos) {
                    m_at = n;
                    break;
                }
                if (quote + 1 < n && m_text[quote + 1] == '"') {
                    if (unescaped == nullptr) {
                        unescaped = &m_unescaped.emplace_back();
                    }
                    unescaped->append(m_text.substr(runStart, quote + 1 - runStart));
                    m_at = runStart = quote + 2;
                    continue;
                }
                if (unescaped != nullptr) {
                    unescaped->append(m_text.substr(runStart, quote - runStart));
                }
                field.text = unescaped != nullptr ? std::string_view(*unescaped)
                                                  : m_text.substr(first, quote - first);
                m_at = quote + 1;
                closed = true;
                break;
            }
            if (!closed) {
                m_fault = "a quote is opened and never closed";
                m_faultOffset = field.offset;
                field.text = m_text.substr(first);
                keep(field);
                fields.resize(count);
                return true;
            }
            if (m_at < n && m_text[m_at] != ',' && m_text[m_at] != '\n' &&
                !(m_text[m_at] == '\r' && m_at + 1 < n && m_text[m_at + 1] == '\n') &&
                !(m_text[m_at] == '\r' && m_at + 1 == n) && m_fault == nullptr) {
                m_fault = "text follows a closing quote";
                m_faultOffset = m_at;
                while (m_at < n && m_text[m_at] != ',' && m_text[m_at] != '\n') {
                    ++m_at;
                }
            }
        } else {
            std::size_t stop = CommaOrBreak(m_text, m_at);
            m_at = stop;
            if (stop > field.offset && m_text[stop - 1] == '\r' &&
                (stop == n || m_text[stop] == '\n')) {
                --stop;
            }
            field.text = m_text.substr(field.offset, stop - field.offset);
        }
        keep(field);
        if (m_at < n && m_text[m_at] == '\r') {
            ++m_at;
        }
        if (m_at >= n || m_text[m_at] == '\n') {
            m_at += m_at < n ? 1 : 0;
            fields.resize(count);
            return true;
        }
        ++m_at; // the comma
    }
}
