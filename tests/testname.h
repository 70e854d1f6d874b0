#pragma once

#include <cctype>
#include <string>

// Turns a case's description into a test name: letters and digits, words joined by '_'.
inline std::string TestName(const std::string& text) {
    std::string name;
    bool gap = false;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            if (gap && !name.empty()) {
                name += '_';
            }
            name += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    return name.empty() ? "case" : name;
}
