#pragma once

#include "check/tlereport.h"
#include "check/tlescanner.h"
#include "readfile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Test helpers: a text checked in memory as orvanta-check checks a file named "t.tle".
namespace checktest {

inline std::string Report(const std::string& text, CTleReport::EFormat format, bool grid = false,
                          bool colour = false) {
    CTleScanner scanner;
    SScanResult result;
    const bool json = format == CTleReport::EFormat::Json;
    scanner.Scan(text.data(), text.size(),
                 json ? CTleScanner::EKeep::All : CTleScanner::EKeep::Problems, result);
    const CTleReport report(format, grid, colour, false);
    std::string out;
    report.AddBlock(out, "t.tle", text.data(), 1, result, scanner);
    STotals totals;
    totals.Add(result);
    report.AddSummary(out, totals);
    return out;
}

inline std::string Text(const std::string& text) {
    return Report(text, CTleReport::EFormat::Text);
}

// The two lines of the coloured terminal grid of a set, without their indent: the rows that
// carry escape sequences.
inline std::vector<std::string> ColouredGridRows(const std::string& line1,
                                                 const std::string& line2) {
    const std::string out =
        Report(line1 + "\n" + line2 + "\n", CTleReport::EFormat::Text, true, true);
    std::vector<std::string> rows;
    std::istringstream in(out);
    for (std::string row; std::getline(in, row);) {
        if (row.find('\x1b') != std::string::npos) {
            rows.push_back(row.substr(4));
        }
    }
    return rows;
}

using ::ReadFile;

inline std::string DataPath(const std::string& relative) {
    return std::string(ORVANTA_TLE_DATA) + "/" + relative;
}

// Every data file with TLE sets, relative to the data folder.
inline const char* const kDataFiles[] = {
    "celestrak-2026/geo.tle",
    "celestrak-2026/military.tle",
    "celestrak-2026/oneweb.tle",
    "celestrak-2026/resource.tle",
    "celestrak-2026/science.tle",
    "celestrak-2026/starlink.tle",
    "celestrak-2026/stations.tle",
    "celestrak-2026/weather.tle",
    "vallado/SGP4-VER.TLE",
    "vallado/TWOLINE.TXT",
    "vallado/tough.tle",
    "vallado/spaceTrackTLEs_23_10_2013.txt",
    "catalog-2009.tce",
};

// A fixture with a fresh folder for each test, removed afterwards.
class CFolderTest : public testing::Test {
protected:
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() /
                ("orvanta-check-" + std::to_string(::getpid()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::filesystem::path m_dir;
};

struct SRun {
    int status = -1; // exit status; 128 + the signal when the program was killed
    std::string out;
    std::string err;
};

// A folder for the test and orvanta-check run in it as a user runs it.
class CProgramTest : public CFolderTest {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        const std::filesystem::path p = m_dir / name;
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }

    // Runs orvanta-check with the arguments (shell words), standard input from a file.
    // With piped, standard input is a pipe rather than a file.
    SRun Run(const std::string& args, const std::string& input = "", bool piped = false) {
        const std::string in = Write("stdin.txt", input);
        const std::string exe = std::string(ORVANTA_CHECK_EXE) + " --no-source " + args;
        return Shell(piped ? "cat '" + in + "' | " + exe : exe + " < '" + in + "'");
    }

    // Runs a shell command and keeps what it writes.
    SRun Shell(const std::string& command) {
        const std::string out = (m_dir / "stdout.txt").string();
        const std::string err = (m_dir / "stderr.txt").string();
        const int raw = std::system(("(" + command + ") > '" + out + "' 2> '" + err + "'").c_str());
        SRun r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = ReadFile(out);
        r.err = ReadFile(err);
        return r;
    }
};

} // namespace checktest
