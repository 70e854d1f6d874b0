// Arbitrary bytes through the reader and the repairs. Every set found must have the rules'
// verdict, and a pair read with a damaged column 2 is never valid; the quick path must never
// call valid what the rules reject; a text cut at a set boundary must read as the whole, and
// a boundary found in a window of the text must be the whole text's. The reports, which
// diagnose each set in full, have a target of their own (fuzz_report), so that this one
// reads many inputs a second.
#include "check/filerepair.h"
#include "check/tlefastpath.h"
#include "check/tlescanner.h"
#include "rules/tlelines.h"
#include "rules/tlemodel.h"

#include <cstdint>
#include <string>
#include <string_view>

using tletest::Buffer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const auto* data = reinterpret_cast<const char*>(bytes);
    // The quick path on the first 138 bytes taken as two lines of 69.
    if (size >= 138) {
        const auto b1 = Buffer({data, 69});
        const auto b2 = Buffer({data + 69, 69});
        const bool quick = tlefastpath::IsCleanValidPair(data, data + 69);
        if (quick != tlefastpath::IsCleanValidPairScalar(data, data + 69)) {
            __builtin_trap();
        }
        if (quick && !tlemodel::IsValidPair(b1.data(), b2.data())) {
            __builtin_trap();
        }
    }

    static CTleScanner scanner;
    SScanResult all;
    scanner.Scan(data, size, CTleScanner::EKeep::All, all);
    for (const SScanEntry& e : all.entries) {
        if (e.kind != EEntryKind::Set) {
            continue;
        }
        const CTleModel& d = scanner.Diagnose(data, e, CTleModel::EDepth::Verdict);
        if (d.IsValid() != e.valid) {
            __builtin_trap();
        }
        // A pair read with a damaged column 2 is never valid.
        const bool damaged = !tlescan::StartsWith(data + e.line1.offset, e.line1.length, '1') ||
                             !tlescan::StartsWith(data + e.line2.offset, e.line2.length, '2');
        if (damaged && e.valid) {
            __builtin_trap();
        }
        // The checker holds each line in a zero-terminated buffer, which a zero byte ends
        // early (past column 69 it would hide the line's true length): such a line is
        // invalid, whatever the checker makes of its head.
        const bool zero = scanner.Line1().find('\0') != std::string_view::npos ||
                          scanner.Line2().find('\0') != std::string_view::npos;
        const auto b1 = Buffer(scanner.Line1());
        const auto b2 = Buffer(scanner.Line2());
        if (zero ? e.valid : e.valid != tlemodel::IsValidPair(b1.data(), b2.data())) {
            __builtin_trap();
        }
    }

    SScanResult problems;
    scanner.Scan(data, size, CTleScanner::EKeep::Problems, problems);
    if (problems.sets != all.sets || problems.valid != all.valid || problems.lines != all.lines) {
        __builtin_trap();
    }

    // A scan stopped by a small entry limit and taken up again reads as the whole.
    {
        const std::size_t limit = size > 0 ? 1 + bytes[0] % 4 : 1;
        std::size_t at = 0;
        std::uint64_t lines = 0;
        std::size_t entries = 0;
        SScanResult part;
        while (at < size) {
            scanner.Scan(data + at, size - at, CTleScanner::EKeep::All, part, limit);
            if (part.end == 0 || part.end > size - at) {
                __builtin_trap();
            }
            at += part.end;
            lines += part.lines;
            entries += part.entries.size();
        }
        if (lines != all.lines || entries != all.entries.size()) {
            __builtin_trap();
        }
    }

    // Cut in two at the first boundary past the middle: the counts stay.
    const size_t cut = CTleScanner::FindBoundary(data, size, size / 2);
    if (cut > size) {
        __builtin_trap();
    }
    SScanResult head;
    SScanResult tail;
    scanner.Scan(data, cut, CTleScanner::EKeep::Problems, head);
    scanner.Scan(data + cut, size - cut, CTleScanner::EKeep::Problems, tail);
    if (head.sets + tail.sets != all.sets || head.valid + tail.valid != all.valid ||
        head.lines + tail.lines != all.lines || head.strays + tail.strays != all.strays ||
        head.orphans + tail.orphans != all.orphans) {
        __builtin_trap();
    }

    // A file read at positions is cut from a window that starts one byte before the place:
    // the window finds the whole text's boundary, or none when it ends too soon. A later
    // place never finds an earlier boundary, so pieces cut one after the other never overlap.
    if (size >= 3) {
        const size_t from = 1 + bytes[0] % (size - 1);
        const size_t length = 1 + (static_cast<size_t>(bytes[1]) * 7) % (size - from + 1);
        const size_t whole = CTleScanner::FindBoundary(data, size, from);
        const size_t found = CTleScanner::FindBoundary(data + from - 1, length, 1);
        if (found < length ? from - 1 + found != whole
                           : from - 1 + length == size && whole != size) {
            __builtin_trap();
        }
        const size_t later = from + bytes[2] % (size - from + 1);
        if (CTleScanner::FindBoundary(data, size, later) < whole) {
            __builtin_trap();
        }
    }

    // The repair goes through every set, whatever the bytes.
    std::string repaired;
    SRepairCount count;
    static CTleRepairer repairer(SRepairOptions{true, -1});
    repairer.RepairBlock(data, size, all, repaired, count);
    if (count.sets != all.sets) {
        __builtin_trap();
    }
    return 0;
}
