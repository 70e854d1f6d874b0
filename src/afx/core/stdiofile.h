#pragma once

#include "afx/core/cstring.h"
#include "afx/core/filereplacement.h"

#include <cstdio>

// A file error: its cause, the system's error number and the file's name.
class CFileException {
public:
    enum Cause {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };

    int m_cause = none;
    int m_lOsError = 0;
    CString m_strFileName;

    // Fills the record from a system error number.
    void SetFromErrno(int osError, const CString& fileName);

    // "Access to launch.txt was denied." and the like.
    CString GetErrorMessage() const;

    // Shows the message in the framework's message box; returns the button pressed.
    int ReportError(unsigned nType = 0) const;
};

class CFile {
public:
    enum OpenFlags : unsigned {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        modeCreate = 0x1000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
};

// A text file for writing that replaces its target atomically (CFileReplacement): Close
// puts the new file in place only when every write and the flush succeeded. Until then an
// earlier file of that name stays whole.
// Text mode (no typeBinary) writes each line feed as CR LF, as the files' readers expect.
class CStdioFile : public CFile {
public:
    CStdioFile() = default;
    CStdioFile(const CStdioFile&) = delete;
    CStdioFile& operator=(const CStdioFile&) = delete;
    ~CStdioFile();

    // Only modeCreate|modeWrite (optionally typeBinary) is supported. An existing target
    // that may not be written (no write permission bit) is refused as access denied, and
    // so are the links CFileReplacement refuses.
    bool Open(const char* pszFileName, unsigned nOpenFlags, CFileException* pError = nullptr);

    // Writes the text up to its terminating zero. A failure is kept and reported by Close.
    void WriteString(const char* psz);

    // Flushes, syncs and renames over the target. False, with the error filled, when
    // anything failed since Open; the temporary file is then removed.
    bool Close(CFileException* pError = nullptr);

    // After a Close that put the file in place: empty, or the sentence that says another
    // program wrote into the earlier file in that instant and where its text is kept.
    const CString& GetChangedMeanwhile() const { return m_strChanged; }

private:
    void Fail(int osError);
    void Abandon();

    CFileReplacement m_replacement;
    std::FILE* m_file = nullptr; // the replacement's, while open
    CString m_strFileName;       // as given, for messages
    bool m_bText = true;
    int m_nError = 0;
    CString m_strChanged;
};
