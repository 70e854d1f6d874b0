#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

// Rows of comma-separated values (RFC 4180): a field in double quotes may hold commas, line
// breaks and doubled quotes; rows end at LF or CR LF. Each field keeps its byte offset, for
// diagnostics at its line and column. Fields view the text, except a quoted field with a
// doubled quote, which is kept unescaped until the next row.
struct SCsvField {
    std::string_view text;
    std::size_t offset = 0; // of its first byte (the opening quote of a quoted field)
};

class CCsvReader {
public:
    // A byte order mark at the start is the encoding's, not the first field's.
    explicit CCsvReader(std::string_view text)
        : m_text(text), m_at(text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0) {}

    // The next row that is not empty; false at the end of the text.
    bool Next(std::vector<SCsvField>& fields);
    std::size_t RowOffset() const { return m_rowOffset; }
    std::size_t RowEnd() const { return m_at; }

    // The last row's fault, when it had one: a quote left open, or text after a closing
    // quote. The row's fields are read as well as they go.
    const char* Fault() const { return m_fault; }
    std::size_t FaultOffset() const { return m_faultOffset; }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
    std::size_t m_rowOffset = 0;
    std::deque<std::string> m_unescaped;
    const char* m_fault = nullptr;
    std::size_t m_faultOffset = 0;
};
