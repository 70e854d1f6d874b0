#include "afx/core/stdiofile.h"

#include "afx/core/linktarget.h"
#include "afx/core/msgbox.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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
        return CFileException::sharingViolation;
    default:
        return CFileException::genericException;
    }
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

void CFileException::SetFromErrno(int osError, const CString& fileName) {
    m_cause = CauseOf(osError);
    m_lOsError = osError;
    m_strFileName = fileName;
}

CString CFileException::GetErrorMessage() const {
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
    // Through a symbolic link to its file: the rename below would replace the link itself.
    m_strFileName = pszFileName;
    m_strTarget = LinkTarget(m_strFileName.str()).c_str();
    m_bText = (nOpenFlags & typeBinary) == 0;
    m_nError = 0;

    auto refuse = [&](int osError) {
        if (pError) {
            pError->SetFromErrno(osError, m_strFileName);
        }
        return false;
    };
    if ((nOpenFlags & (modeCreate | modeWrite)) != (modeCreate | modeWrite)) {
        return refuse(EINVAL);
    }

    // A read-only target is refused rather than replaced, whoever runs the program.
    struct stat st {};
    if (::stat(m_strTarget.GetString(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            return refuse(EISDIR);
        }
        if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
            ::access(m_strTarget.GetString(), W_OK) != 0) {
            return refuse(EACCES);
        }
    }

    std::string temp = m_strTarget.str();
    temp += ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        return refuse(errno);
    }
    // Keep the permissions an earlier file had, or the usual ones for a new file.
    mode_t mode = 0666;
    if (st.st_mode != 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    ::fchmod(fd, mode);
    if (st.st_mode != 0) {
        // And its owner, where we may give it (root saving another user's file); the
        // save goes on without.
        [[maybe_unused]] const int owned = ::fchown(fd, st.st_uid, st.st_gid);
    }

    m_file = ::fdopen(fd, "wb");
    if (!m_file) {
        const int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return refuse(err);
    }
    m_strTemp = temp.c_str();
    return true;
}

void CStdioFile::Fail(int osError) {
    if (m_nError == 0) {
        m_nError = osError != 0 ? osError : EIO;
    }
}

void CStdioFile::WriteString(const char* psz) {
    if (!m_file || m_nError != 0) {
        return;
    }
    for (const char* p = psz; *p; ++p) {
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
    if (m_nError == 0 && std::fflush(m_file) != 0) {
        Fail(errno);
    }
    if (m_nError == 0 && ::fsync(::fileno(m_file)) != 0) {
        Fail(errno);
    }
    if (std::fclose(m_file) != 0) {
        Fail(errno);
    }
    m_file = nullptr;
    if (m_nError == 0 && ::rename(m_strTemp.GetString(), m_strTarget.GetString()) != 0) {
        Fail(errno);
    }
    if (m_nError != 0) {
        ::unlink(m_strTemp.GetString());
        m_strTemp.Empty();
        if (pError) {
            pError->SetFromErrno(m_nError, m_strFileName);
        }
        return false;
    }
    m_strTemp.Empty();
    // Make the rename itself durable.
    const int dir = ::open(FolderOf(m_strTarget.str()).c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void CStdioFile::Abandon() {
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_strTemp.IsEmpty()) {
        ::unlink(m_strTemp.GetString());
        m_strTemp.Empty();
    }
}

int CFileException::ReportError(unsigned nType) const {
    return AfxShowMessage(GetErrorMessage(), nType | MB_ICONEXCLAMATION);
}
