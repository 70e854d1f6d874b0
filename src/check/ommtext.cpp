#include "check/ommtext.h"

#include "omm/ommread.h"

#include <sys/mman.h>

#include <cstdint>

namespace ommtext {

void Reserve(std::string& text, std::size_t size) {
    text.reserve(size + ommread::kJsonPadding);
#ifdef MADV_HUGEPAGE
    // Only whole huge pages inside the room can be had; an advice refused changes nothing.
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(text.data());
    const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (start + text.capacity()) & ~(kHugePage - 1);
    if (last > first) {
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
#endif
}

} // namespace ommtext
