#include "omm/csvreader.h"

bool CCsvReader::Next(std::vector<SCsvField>& fields) {
    fields.clear();
    m_unescaped.clear();
    m_fault = nullptr;
    const std::size_t n = m_text.size();
    // Empty lines are no rows.
    while (m_at < n && (m_text[m_at] == '\n' ||
                        (m_text[m_at] == '\r' && m_at + 1 < n && m_text[m_at + 1] == '\n'))) {
        m_at += m_text[m_at] == '\r' ? 2 : 1;
    }
    if (m_at >= n) {
        return false;
    }
    m_rowOffset = m_at;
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
                fields.push_back(field);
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
            std::size_t stop = m_at;
            while (stop < n && m_text[stop] != ',' && m_text[stop] != '\n') {
                ++stop;
            }
            m_at = stop;
            if (stop > field.offset && m_text[stop - 1] == '\r' &&
                (stop == n || m_text[stop] == '\n')) {
                --stop;
            }
            field.text = m_text.substr(field.offset, stop - field.offset);
        }
        fields.push_back(field);
        if (m_at < n && m_text[m_at] == '\r') {
            ++m_at;
        }
        if (m_at >= n) {
            return true;
        }
        if (m_text[m_at] == '\n') {
            ++m_at;
            return true;
        }
        ++m_at; // the comma
    }
}
