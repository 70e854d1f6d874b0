// Files repaired in place: whatever goes wrong with one file, that file stays as it was, no
// other file is touched, and the summary counts only what was written.
#include "checktext.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

using checktest::SRun;

class InPlace : public checktest::CProgramTest {
protected:
    // The summary line of a repair.
    static std::string Summary(const SRun& r) {
        const std::size_t at = r.err.rfind("orvanta-check: ");
        return at == std::string::npos ? "" : r.err.substr(at);
    }
};

TEST_F(InPlace, AFailureInOneFileLeavesItAndTouchesNoOther) {
    const std::string stations =
        checktest::ReadFile(checktest::DataPath("celestrak-2026/stations.tle"));
    std::string large;
    while (large.size() < (std::size_t{4} << 20)) {
        large += stations;
    }
    // The second file repaired on its own, for comparison.
    const std::string alone = Write("alone.tle", stations);
    const SRun lone = Run("--fictive-id 7 -i '" + alone + "'");
    ASSERT_EQ(lone.status, 0) << lone.err;
    const std::string repaired = checktest::ReadFile(alone);
    ASSERT_NE(repaired, stations);

    struct SFault {
        const char* what;
        std::string prefix; // shell words before the program; the first file's path is $A
        const char* cause;
    };
    const SFault faults[] = {
        // A read that fails 1 MB into the first file, as a bad block does.
        {"read",
         "A=\"$A\" ORVANTA_FAIL_READ=\"$A:1048576\" LD_PRELOAD='" ORVANTA_FAILREAD_LIB
         "' ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\" ",
         "cannot read: Input/output error"},
        // A write that fails part way, as on a full disk: the limit lets the second file
        // through.
        {"write", "trap '' XFSZ; ulimit -f 2048; ", "File too large"},
    };
    for (const SFault& fault : faults) {
        for (const char* jobs : {"1", "2"}) {
            const std::string first = fs::weakly_canonical(Write("first.tle", large)).string();
            const std::string second = Write("second.tle", stations);
            const SRun r = Shell("A='" + first + "'; " + fault.prefix + ORVANTA_CHECK_EXE +
                                 " --fictive-id 7 -i -j " + jobs + " \"$A\" '" + second + "'");
            const std::string where = std::string(fault.what) + " -j " + jobs;
            EXPECT_EQ(r.status, 2) << where;
            EXPECT_EQ(r.err.rfind("orvanta-check: " + first + ": ", 0), 0u) << where << r.err;
            EXPECT_NE(r.err.find(fault.cause), std::string::npos) << where << r.err;
            EXPECT_TRUE(checktest::ReadFile(first) == large) << where;
            EXPECT_TRUE(checktest::ReadFile(second) == repaired) << where;
            EXPECT_EQ(Summary(r), Summary(lone)) << where;
            EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), {}), 6) << where;
        }
    }
}

} // namespace
