#pragma once

#include <cstdio>
#include <string>

// Replaces a file atomically: the new contents go to a temporary file in the same folder,
// which is flushed to the disk and renamed over the file only when complete, so that a
// failure on the way leaves any earlier file whole. A symbolic link is followed to its
// file, which is the one replaced, so the link stays. The new file keeps the earlier
// file's mode and, where the process may give it, its owner.
class CFileReplacement {
public:
    CFileReplacement() = default;
    CFileReplacement(const CFileReplacement&) = delete;
    CFileReplacement& operator=(const CFileReplacement&) = delete;
    ~CFileReplacement() { Abandon(); }

    // Creates the temporary file for path. 0, or the error number.
    int Begin(const std::string& path);
    // Where the new contents are written, between Begin and Finish.
    std::FILE* File() const { return m_file; }
    // Flushes the contents to the disk and closes the temporary file. 0, or the number of
    // the first error.
    int Finish();
    // Renames the finished file over the target and makes that durable. 0, or the error
    // number; the temporary file is then removed.
    int Replace();
    // Closes and removes the temporary file, if there is one.
    void Abandon();

private:
    std::FILE* m_file = nullptr;
    std::string m_target;
    std::string m_temp;
};
