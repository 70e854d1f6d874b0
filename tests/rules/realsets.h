#pragma once

#include "readfile.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

// Every set of the real files in tests/data/tle: a line that begins with "1 " followed by a
// line that begins with "2 ", lines split at LF, CR LF or a lone CR.
namespace tletest {

struct SRealPair {
    std::size_t number = 0; // line 1's line number in its file, from 1
    std::string line1;
    std::string line2;
};

// The sets of one text.
inline std::vector<SRealPair> PairsOf(const std::string& text) {
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            lines.push_back(current);
            current.clear();
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            current += text[i];
        }
    }
    if (!current.empty()) {
        lines.push_back(current);
    }
    std::vector<SRealPair> pairs;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].rfind("1 ", 0) == 0 && lines[i + 1].rfind("2 ", 0) == 0) {
            pairs.push_back({i + 1, lines[i], lines[i + 1]});
            ++i;
        }
    }
    return pairs;
}

// The sets of every file.
inline std::vector<SRealPair> RealPairs() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ORVANTA_TLE_DATA)) {
        if (entry.is_regular_file() && entry.path().extension() != ".md") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    std::vector<SRealPair> pairs;
    for (const auto& file : files) {
        for (SRealPair& p : PairsOf(ReadFile(file.string()))) {
            pairs.push_back(std::move(p));
        }
    }
    return pairs;
}

} // namespace tletest
