#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

// Tests held to a peer implementation installed beside ours. On a developer's machine a
// missing peer skips them; CI (.ci/run) sets ORVANTA_REQUIRE_PEERS, so that there a missing
// peer fails them instead of letting them pass unrun.
namespace peers {

inline bool Required() {
    const char* value = std::getenv("ORVANTA_REQUIRE_PEERS");
    return value != nullptr && *value != '\0' && std::string_view(value) != "0";
}

inline bool HasPythonSgp4() {
    return std::system("/usr/bin/python3 -c 'import sgp4.api' >/dev/null 2>&1") == 0;
}

} // namespace peers

// Ends the test when the peer is missing: skipped, or failed where peers are required.
#define ORVANTA_NEEDS_PEER(present, name)                                                          \
    do {                                                                                           \
        if (!(present)) {                                                                          \
            if (peers::Required()) {                                                               \
                FAIL() << name                                                                     \
                       << " is missing, and ORVANTA_REQUIRE_PEERS wants it (make deps "            \
                          "installs it)";                                                          \
            }                                                                                      \
            GTEST_SKIP() << name << " is not installed (make deps installs it)";                   \
        }                                                                                          \
    } while (false)
