// orvanta-check-docs: writes what the option table gives besides the parser, for the build
// (the completions) and for the manual page's test.
//     orvanta-check-docs bash|zsh          the completion script on standard output
//     orvanta-check-docs manual PAGE       exit status 1, with the first line that differs,
//                                          when PAGE's OPTIONS section is not the table's
//     orvanta-check-docs manual-update PAGE   writes the table's section into PAGE
#include "check/optiondocs.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

namespace {

bool ReadPage(const char* path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return static_cast<bool>(in);
}

// Says where two texts part, by line, and how to bring the page in line.
int Compare(const char* path, const std::string& page, const std::string& wanted) {
    std::istringstream a(page);
    std::istringstream b(wanted);
    std::string left;
    std::string right;
    for (int line = 1;; ++line) {
        const bool moreLeft = static_cast<bool>(std::getline(a, left));
        const bool moreRight = static_cast<bool>(std::getline(b, right));
        if (!moreLeft && !moreRight) {
            return 0;
        }
        if (moreLeft != moreRight || left != right) {
            std::fprintf(stderr,
                         "%s:%d: the OPTIONS section differs from the option table "
                         "(src/check/optiontable.cpp)\n  page:  %s\n  table: %s\n"
                         "Edit the table, then run the build's update-manual target.\n",
                         path, line, moreLeft ? left.c_str() : "(end)",
                         moreRight ? right.c_str() : "(end)");
            return 1;
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::string_view what = argc > 1 ? argv[1] : "";
    if (argc == 2 && what == "bash") {
        std::cout << optiondocs::BashCompletion();
        return 0;
    }
    if (argc == 2 && what == "zsh") {
        std::cout << optiondocs::ZshCompletion();
        return 0;
    }
    if (argc == 3 && (what == "manual" || what == "manual-update")) {
        std::string page;
        if (!ReadPage(argv[2], page)) {
            std::fprintf(stderr, "orvanta-check-docs: %s: cannot read\n", argv[2]);
            return 2;
        }
        const std::string wanted = optiondocs::WithManualOptions(page);
        if (what == "manual") {
            return wanted.find(optiondocs::ManualOptions()) == std::string::npos
                       ? (std::fprintf(stderr, "%s: no OPTIONS section\n", argv[2]), 1)
                       : Compare(argv[2], page, wanted);
        }
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out << wanted;
        return out ? 0 : 2;
    }
    std::fputs("usage: orvanta-check-docs bash|zsh|manual PAGE|manual-update PAGE\n", stderr);
    return 2;
}
