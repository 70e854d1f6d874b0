#pragma once

#include <cstddef>

// Where a line of a text ends: at a CR, an LF or a CR LF, whichever the text uses, one
// line at a time. The reader, the repairs and the clean-up all cut lines so.
namespace lineends {

// Offset of the first CR or LF at or after from, or size.
std::size_t FindLineEnd(const char* data, std::size_t size, std::size_t from);

// Offset just past the line end at eol (CR LF counts as one line end).
inline std::size_t SkipLineEnd(const char* data, std::size_t size, std::size_t eol) {
    if (eol >= size) {
        return size;
    }
    if (data[eol] == '\r' && eol + 1 < size && data[eol + 1] == '\n') {
        return eol + 2;
    }
    return eol + 1;
}

} // namespace lineends
