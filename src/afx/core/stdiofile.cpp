/*
 * Maps system error numbers onto file-exception causes and messages, and implements a write-only
 * file that goes through a CFileReplacement. Open begins the replacement and borrows its FILE,
 * WriteString writes into it, and Close finishes the file, then puts it over the target. The first
 * failure is kept in m_nError, later writes are skipped, and Close reports that failure. Both the
 * destructor and a new Open call Abandon, so a file that is never closed successfully is dropped.
 */
#include "afx/core/stdiofile.h"

#include "afx/core/msgbox.h"

#include <cerrno>
#include <cstring>

namespace {

// Several errno values fold into one cause, and any value not listed, EINVAL among them, becomes
// genericException; for example ENAMETOOLONG gives badPath.
int CauseOf(int osError) {
    switch (osError) {
    case 0:
        return CFileException::none;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return CFileException::accessDenied;
    case ENOENT:
        return CFileException::fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return CFileException::badPath;
    case EMFILE:
    case ENFILE:
        return CFileException::tooManyOpenFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return CFileException::diskFull;
    case EIO:
        return CFileException::hardIO;
    case ETXTBSY:
    case EBUSY:
    case CFileReplacement::kChanged: // another program wrote the file meanwhile
        return CFileException::sharingViolation;
    default:
        return CFileException::genericException;
    }
}

} // namespace

void CFileException::SetFromErrno(int osError, const CString& fileName) {
    m_cause = CauseOf(osError);
    m_lOsError = osError;
    m_strFileName = fileName;
}

CString CFileException::GetErrorMessage() const {
    // An empty file name still gives a readable sentence.
    const char* name = m_strFileName.IsEmpty() ? "an unnamed file" : m_strFileName.GetString();
    CString text;
    switch (m_cause) {
    case fileNotFound:
        text.Format("%s was not found.", name);
        break;
    case badPath:
        text.Format("%s contains an invalid path.", name);
        break;
    case tooManyOpenFiles:
        text.Format("%s could not be opened because there are too many open files.", name);
        break;
    case accessDenied:
        text.Format("Access to %s was denied.", name);
        break;
    case hardIO:
        text.Format("A hardware I/O error was reported while accessing %s.", name);
        break;
    case sharingViolation:
        text.Format("A sharing violation occurred while accessing %s.", name);
        break;
    case diskFull:
        text.Format("There is not enough space on the disk for %s.", name);
        break;
    default:
        text.Format("An unexpected error occurred while accessing %s.", name);
        break;
    }
    return text;
}

CStdioFile::~CStdioFile() {
    Abandon();
}

bool CStdioFile::Open(const char* pszFileName, unsigned nOpenFlags, CFileException* pError) {
    Abandon();
    m_strFileName = pszFileName;
    // Text mode is the default: only the typeBinary bit turns off the CR LF translation.
    m_bText = (nOpenFlags & typeBinary) == 0;
    m_nError = 0;
    // Clears the notice left by the previous Close.
    m_strChanged.Empty();

    auto refuse = [&](int osError) {
        if (pError) {
            pError->SetFromErrno(osError, m_strFileName);
        }
        return false;
    };
    // Both bits must be present: modeCreate alone or modeWrite alone is refused with EINVAL, which
    // CauseOf reports as genericException.
    if ((nOpenFlags & (modeCreate | modeWrite)) != (modeCreate | modeWrite)) {
        return refuse(EINVAL);
    }

    // A read-only or non-regular target (through a link, its file) and links planted by
    // others in shared folders are refused by the replacement itself.
    if (const int error = m_replacement.Begin(m_strFileName.str()); error != 0) {
        return refuse(error);
    }
    // Borrowed from the replacement, which keeps ownership; it is only cleared here, never closed.
    m_file = m_replacement.File();
    return true;
}

// Only the first failure is kept, and a zero errno is stored as EIO, because m_nError of zero
// means success.
void CStdioFile::Fail(int osError) {
    if (m_nError == 0) {
        m_nError = osError != 0 ? osError : EIO;
    }
}

void CStdioFile::WriteString(const char* psz) {
    // After a failure nothing more is written, so the file is not left with gaps in the middle.
    if (!m_file || m_nError != 0) {
        return;
    }
    for (const char* p = psz; *p; ++p) {
        // In text mode each line feed is preceded by a CR, so "a\nb" is written as 'a', '\r',
        // '\n', 'b'.
        if (m_bText && *p == '\n' && std::fputc('\r', m_file) == EOF) {
            Fail(errno);
            return;
        }
        if (std::fputc(*p, m_file) == EOF) {
            Fail(errno);
            return;
        }
    }
}

bool CStdioFile::Close(CFileException* pError) {
    if (!m_file) {
        return false;
    }
    // Cleared first, so a second Close, or a Close without Open, returns false without touching
    // pError.
    m_file = nullptr;
    // The file is closed whatever happened before; the first failure is the one told.
    if (const int error = m_replacement.Finish(); error != 0) {
        Fail(error);
    }
    // Replace runs only when every write and the finish succeeded, so a failed file never reaches
    // the target.
    if (m_nError == 0) {
        const int error = m_replacement.Replace();
        const char* name = m_strFileName.GetString();
        // Both recovery outcomes still count as success: the new file is in place, Close returns
        // true, and only m_strChanged tells of the other program's text.
        if (error == CFileReplacement::kRecovered) {
            m_strChanged.Format(
                "Another program wrote into %s as it was being replaced; its text is kept in %s.",
                name, m_replacement.Recovered().c_str());
        } else if (error == CFileReplacement::kNotRecovered) {
            m_strChanged.Format("Another program wrote into %s as it was being replaced, and its "
                                "text could not be kept: %s.",
                                name, std::strerror(m_replacement.RecoveryError()));
        } else if (error != 0) {
            Fail(error);
        }
    }
    // The abandoned replacement takes its temporary file with it, and the target keeps its earlier
    // content.
    if (m_nError != 0) {
        m_replacement.Abandon();
        if (pError) {
            pError->SetFromErrno(m_nError, m_strFileName);
        }
        return false;
    }
    return true;
}

void CStdioFile::Abandon() {
    m_file = nullptr;
    m_replacement.Abandon();
}

// The exclamation icon is added to whatever buttons the caller asks for.
int CFileException::ReportError(unsigned nType) const {
    return AfxShowMessage(GetErrorMessage(), nType | MB_ICONEXCLAMATION);
}
