#pragma once

#include <string>

// The file that writing to path changes: when path is a symbolic link, the file it leads
// to (through every link on the way, even to a file not yet there), so that a file
// replaced by rename keeps the links that point to it; path itself otherwise.
std::string LinkTarget(const std::string& path);
