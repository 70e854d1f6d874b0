#pragma once

#include <cstddef>
#include <string>

// Room for the whole text of an OMM file.
namespace ommtext {

// Reserves room for `size` bytes and the JSON reader's padding past them, in huge pages
// where the system gives them on request: a catalog of tens of megabytes read into pages
// of 4 KB costs the kernel a page fault for each (a fifth of checking a CSV catalog).
void Reserve(std::string& text, std::size_t size);

} // namespace ommtext
