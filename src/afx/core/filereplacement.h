#pragma once

#include <cstdio>
#include <string>

// Replaces a file atomically: the new contents go to a temporary file in the same folder,
// which is flushed to the disk and renamed over the file only when complete, so that a
// failure on the way leaves any earlier file whole. A symbolic link is followed to its
// file, which is the one replaced, so the link stays. The new file keeps the earlier
// file's mode and, where the process may give it, its owner.
//
// What is refused, with the error number given:
// - an earlier file that is not a regular file (EISDIR for a folder, EINVAL otherwise) or
//   that may not be written (EACCES; no write permission bit counts too, whoever runs);
// - a symbolic link in a sticky folder that anyone may write (such as /tmp) unless it
//   belongs to this user or to the folder's owner, and a link there that leads nowhere
//   (EACCES): the rule the system applies to protected links, kept here because the link
//   is followed by hand;
// - more than 40 links on the way (ELOOP), as the system counts them.
//
// The temporary file has a short hidden name beside the target (".NAME.orvanta-XXXXXX",
// NAME cut to 32 bytes), so a long name can be replaced too and no file pattern picks it
// up. It is locked while written: one left by a killed process is unlocked, and the next
// replacement in that folder removes it.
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

    // Makes SIGINT, SIGTERM, SIGHUP and SIGPIPE (those not ignored) remove the temporary
    // file being written before the process ends with the signal. For a program that
    // replaces one file at a time; call it once, before any thread starts.
    static void RemoveOnSignals();

private:
    std::FILE* m_file = nullptr;
    int m_lockFd = -1; // holds the temporary file's lock from Begin to its rename or removal
    std::string m_target;
    std::string m_temp;
};
