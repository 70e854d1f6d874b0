#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

// Text written in place at its end: the writer asks for room, writes up to that much and
// says where it stopped. Unlike a std::string's, the room is neither filled beforehand nor
// copied from a line made elsewhere.
class CTextBuffer {
public:
    // Where the next text goes, with at least bytes of room after it.
    char* Room(std::size_t bytes) {
        if (m_nCapacity - m_nSize < bytes) {
            Grow(bytes);
        }
        return m_pText.get() + m_nSize;
    }
    // The text now ends at end, which is within the room Room gave.
    void End(const char* end) { m_nSize = static_cast<std::size_t>(end - m_pText.get()); }

    std::size_t Size() const { return m_nSize; }
    std::string_view View(std::size_t first, std::size_t bytes) const {
        return {m_pText.get() + first, bytes};
    }
    void Clear() { m_nSize = 0; }

private:
    void Grow(std::size_t bytes) {
        const std::size_t capacity = std::max(2 * m_nCapacity, m_nSize + bytes);
        auto text = std::make_unique_for_overwrite<char[]>(capacity);
        if (m_nSize > 0) {
            std::memcpy(text.get(), m_pText.get(), m_nSize);
        }
        m_pText = std::move(text);
        m_nCapacity = capacity;
    }

    std::unique_ptr<char[]> m_pText;
    std::size_t m_nSize = 0;
    std::size_t m_nCapacity = 0;
};
