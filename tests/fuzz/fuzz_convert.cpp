// Any text, TLE or OMM in any encoding, through the converter to every target: every run
// returns, and what it writes is a fixed point: converted again to the same target it
// comes back byte for byte. So each set written reads back to the same elements, written
// the same way, and nothing written is refused or lost on the way back.
#include "check/convertrun.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// A file in memory the converter opens by its name, as it opens any input.
class CMemoryFile {
public:
    CMemoryFile() : m_fd(memfd_create("fuzz-convert", 0)) {
        if (m_fd < 0) {
            std::abort();
        }
    }
    std::string Hold(std::string_view text) const {
        if (ftruncate(m_fd, 0) != 0 ||
            pwrite(m_fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
            std::abort();
        }
        return "/proc/self/fd/" + std::to_string(m_fd);
    }

private:
    int m_fd;
};

std::string Convert(const std::string& path, SConvertOptions::ETarget target) {
    static std::FILE* const discard = std::fopen("/dev/null", "w");
    SConvertOptions options;
    options.files = {path};
    options.target = target;
    options.quiet = true;
    options.source = false;
    options.nowMicroseconds = 1'780'000'000'000'000; // a fixed creation date
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    if (out == nullptr || discard == nullptr) {
        std::abort();
    }
    RunConvert(options, out, discard);
    std::fclose(out);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const CMemoryFile input;
    static const CMemoryFile again;
    const std::string path = input.Hold({reinterpret_cast<const char*>(data), size});
    for (const auto target : {SConvertOptions::ETarget::Tle, SConvertOptions::ETarget::Kvn,
                              SConvertOptions::ETarget::Xml, SConvertOptions::ETarget::Json,
                              SConvertOptions::ETarget::Csv}) {
        const std::string once = Convert(path, target);
        if (Convert(again.Hold(once), target) != once) {
            std::fprintf(stderr, "converted to %s, the text converts otherwise:\n%s\n",
                         convertrun::TargetName(target), once.c_str());
            std::abort();
        }
    }
    return 0;
}
