#pragma once

#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

// Replaces a file atomically: the new contents go to a temporary file in the same folder,
// which is flushed to the disk and renamed over the file only when complete, so that a
// failure on the way leaves any earlier file whole. A symbolic link is followed to its
// file, which is the one replaced, so the link stays. The new file keeps the earlier
// file's mode and, where the process may give it, its owner.
//
// One file from start to end: the path is walked once, one name at a time, each opened
// relative to the folder before it without following a link (links are followed by hand,
// under the rule below). The earlier file is opened in the folder the walk ends in, and a
// repair reads it from that descriptor; the temporary file is made in that folder and
// renamed there. Just before the rename the name must still lead to that very file
// (device, inode) with the size and modification time it had when opened, or to nothing
// when there was none; otherwise nothing is renamed (kChanged). So another user who swaps
// the file or a folder on the way for a link never gets a write through it, and text
// written into the file meanwhile is not lost.
//
// What is refused, with the error number given:
// - an earlier file that is not a regular file (EISDIR for a folder, EINVAL otherwise) or
//   that may not be written (EACCES; no write permission bit counts too, whoever runs);
// - a symbolic link anywhere on the path in a sticky folder that anyone may write (such as
//   /tmp) unless it belongs to this user or to the folder's owner, and a path through such
//   a folder's link that leads nowhere (EACCES): the rule the system applies to protected
//   links, kept here because links are followed by hand;
// - more than 40 links on the way (ELOOP), as the system counts them.
//
// The new contents go to a file without a name where the filesystem can make one
// (O_TMPFILE): a failure or a signal at any point, kill -9 included, then leaves nothing
// behind. It gets a name only to be renamed over the target, with the signals held off
// meanwhile. Elsewhere it has a hidden name from the start and a signal removes it. Either
// name has one exact form, ".NAME.orvanta-" with NAME cut to 32 bytes and then 16 letters:
// 8 random ones and 8 that check the name against the file's own inode number, so that a
// long name can be replaced too, no file pattern picks it up, and no file but the one it was
// made for bears a name that checks. The file is locked while it lives. The first
// replacement of a process in a folder removes a leftover (of a run killed in that instant,
// or on a filesystem without nameless files) only when all of this proves it one: the name
// checks against the file's inode, a regular file with one link, unlocked, not written for
// an hour, this user's (for a run as root, the target's owner's, whose the file becomes).
//
// After the rename the earlier file, still open, is looked at once more: when it grew or
// changed since the last check, another program wrote into it in that instant. Its whole
// text as that program left it then goes to a new file beside the target (NAME.recovered,
// or NAME.recovered-2 and on when taken) and Replace says so (kRecovered); the new file
// stays in place. With no earlier file, the new one takes the name only while it is still
// free, so a file made there meanwhile is never replaced (kChanged).
class CFileReplacement {
public:
    // Whether the file must be there to be read (a repair of it) or may be made anew.
    enum class EEarlier { MayBeMade, MustBeRead };
    // Replace's answers when the name no longer leads to the file as it was opened (nothing
    // is replaced), and when the earlier file changed in the instant of the rename (the new
    // file is in place): its text is kept in Recovered(), or could not be (RecoveryError()).
    static constexpr int kChanged = -1;
    static constexpr int kRecovered = -2;
    static constexpr int kNotRecovered = -3;

    CFileReplacement() = default;
    CFileReplacement(const CFileReplacement&) = delete;
    CFileReplacement& operator=(const CFileReplacement&) = delete;
    ~CFileReplacement() { Abandon(); }

    // Opens the earlier file (with MustBeRead, for reading: ENOENT when there is none) and
    // creates the temporary file. 0, or the error number.
    int Begin(const std::string& path, EEarlier earlier = EEarlier::MayBeMade);
    // The earlier file, opened by Begin (for reading with MustBeRead), and its status then;
    // -1 when there was none.
    int Earlier() const { return m_earlierFd; }
    const struct stat& EarlierStatus() const { return m_earlierStatus; }
    // Where the new contents are written, between Begin and Finish.
    std::FILE* File() const { return m_file; }
    // Flushes the contents to the disk and closes the temporary file. 0, or the number of
    // the first error.
    int Finish();
    // Renames the finished file over the target and makes that durable. 0, kChanged,
    // kRecovered, kNotRecovered or the error number; the temporary file is then gone.
    int Replace();
    // The recovery file after kRecovered: the path given to Begin with its last name
    // replaced, or the folder's path where that name was a link.
    const std::string& Recovered() const { return m_recovered; }
    // The error number after kNotRecovered.
    int RecoveryError() const { return m_recoveryError; }
    // Closes and removes the temporary file, if there is one, and closes the earlier file.
    void Abandon();

    // Makes SIGINT, SIGTERM, SIGHUP and SIGPIPE (those not ignored) remove the temporary
    // file being written before the process ends with the signal. For a program that
    // replaces one file at a time; call it once, before any thread starts.
    static void RemoveOnSignals();

    // Blocks those signals for its life. Threads started meanwhile keep them blocked, so that
    // only the thread that writes the temporary file's name runs the handler that reads it.
    class CSignalsBlocked {
    public:
        CSignalsBlocked();
        CSignalsBlocked(const CSignalsBlocked&) = delete;
        CSignalsBlocked& operator=(const CSignalsBlocked&) = delete;
        ~CSignalsBlocked();

    private:
        sigset_t m_old;
    };

private:
    bool Unchanged() const;
    int NameTemp();
    int TakeFreeName();
    bool EarlierChanged() const;
    int KeepEarlier();

    int m_folderFd = -1; // the folder of the target, opened as a path
    std::string m_name;  // the target's name in it
    int m_earlierFd = -1;
    struct stat m_earlierStatus {};
    std::FILE* m_file = nullptr;
    // The temporary file from Begin to its rename or removal: holds its lock, and names it
    // when it has no name yet.
    int m_tempFd = -1;
    std::string m_temp; // the temporary file's name in the folder, while it has one
    std::string m_path; // as given to Begin
    std::string m_recovered;
    int m_recoveryError = 0;
};
