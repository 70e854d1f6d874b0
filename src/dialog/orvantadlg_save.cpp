#include "dialog/orvantadlg.h"

#include "afx/core/stdiofile.h"
#include "resource.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// The bytes from 0x80 up that the verdict took as blanks (its notes) become blanks, so that
// the file holds what the verdict passed; strict readers refuse a no-break space.
struct SBlanked {
    std::string line1;
    std::string line2;
    int nNoBreak = 0; // 0xA0
    int nOther = 0;   // any other byte from 0x80 up
};

SBlanked BlankAsTheVerdictRead(const CTleModel& model, const char* pszLine1, const char* pszLine2) {
    SBlanked out{pszLine1, pszLine2};
    for (const STleFault& f : model) {
        if (f.severity != ESeverity::Note) {
            continue;
        }
        std::string& line = f.line == 1 ? out.line1 : out.line2;
        for (std::int64_t column = f.column; column <= f.last; ++column) {
            const auto i = static_cast<size_t>(column - 1);
            if (i >= line.size() || static_cast<unsigned char>(line[i]) < 0x80) {
                continue;
            }
            ++(static_cast<unsigned char>(line[i]) == 0xA0 ? out.nNoBreak : out.nOther);
            line[i] = ' ';
        }
    }
    return out;
}

CString Count(int n, const char* pszOne, const char* pszMany) {
    CString str;
    str.Format("%d %s", n, n == 1 ? pszOne : pszMany);
    return str;
}

// "3 no-break spaces saved as blanks", or empty when none was.
CString BlankedNote(const SBlanked& blanked) {
    CString str;
    if (blanked.nNoBreak > 0) {
        str = Count(blanked.nNoBreak, "no-break space", "no-break spaces");
    }
    if (blanked.nOther > 0) {
        if (!str.IsEmpty()) {
            str += " and ";
        }
        str += Count(blanked.nOther, "other byte from 0x80 up", "other bytes from 0x80 up");
    }
    if (!str.IsEmpty()) {
        str += blanked.nNoBreak + blanked.nOther == 1 ? " saved as a blank" : " saved as blanks";
    }
    return str;
}

// The name of a file without its folder.
CString NameOf(const CString& strPath) {
    return CString(std::filesystem::path(strPath.GetString()).filename().string().c_str());
}

// "launch.txt cannot be saved in /home/ann/sets: Permission denied": the file, the folder it
// was to go into (absolute) and the system's reason.
CString WhyNotSaved(const CFileException& e) {
    std::error_code error;
    const std::filesystem::path path =
        std::filesystem::absolute(std::filesystem::path(e.m_strFileName.GetString()), error);
    // A current folder removed since the program started has no path any more.
    const std::string folder = error ? "the current folder" : path.parent_path().string();
    const char* pszReason = e.m_lOsError == CFileReplacement::kChanged
                                ? "another program made a file of that name meanwhile"
                                : std::strerror(e.m_lOsError);
    return NameOf(e.m_strFileName) + " cannot be saved in " + folder.c_str() + ": " + pszReason;
}

// LAUNCH and the two lines into the file at strPath, whole or not at all: a failure anywhere
// leaves an earlier file as it was, and e says why.
bool WriteLaunchFile(CStdioFile& fileOut, const CString& strPath, const SBlanked& blanked,
                     CFileException& e) {
    // Line ends are written as CR LF on every system: the readers of the file want them.
    if (!fileOut.Open(strPath, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary, &e)) {
        return false;
    }
    fileOut.WriteString("LAUNCH\r\n");
    fileOut.WriteString(CString(blanked.line1.c_str()) + "\r\n");
    fileOut.WriteString(CString(blanked.line2.c_str()) + "\r\n");
    return fileOut.Close(&e) != false;
}

} // namespace

void COrvantaDlg::OnBnClickedSave() {
    UpdateData(TRUE);
    // Only a set that the intake read is saved: the buffers hold nothing else, and an
    // earlier launch.txt must not be replaced by empty lines.
    if (!m_set.IsSet()) {
        AfxMessageBox(kNoSetMessage, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // An earlier, good file is worth a question; No is the default and Escape answers it.
    if (!m_bValid && AfxMessageBox(kSaveInvalidQuestion,
                                   MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES) {
        ShowFeedback("Save TLE: not saved; the earlier file stays as it was");
        return;
    }

    const CString strFileName = "launch.txt";
    const SBlanked blanked = BlankAsTheVerdictRead(m_graphic.m_model, m_szLine1, m_szLine2);

    // Where launch.txt cannot go, the user may choose another place for this one save; the
    // first refusal is what the status line keeps beside where the file went.
    CString strTarget = strFileName;
    CString strRefused;
    CStdioFile fileOut;
    CFileException e;
    while (!WriteLaunchFile(fileOut, strTarget, blanked, e)) {
        const CString strWhy = WhyNotSaved(e);
        if (strRefused.IsEmpty()) {
            strRefused = strWhy;
        }
        ShowFeedback("Save TLE: not saved: " + strWhy);
        if (AfxMessageBox(strWhy + ".\n\nSave the set in another place?",
                          MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
            return;
        }
        CFileDialog chooser(FALSE, "txt", strFileName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                            "Text files (*.txt)|*.txt|All files (*)|*||", this);
        chooser.m_ofn.lpstrTitle = "Save TLE as";
        chooser.m_ofn.lpstrInitialDir = std::getenv("HOME");
        if (chooser.DoModal() != IDOK) {
            return;
        }
        strTarget = chooser.GetPathName();
    }

    std::error_code error;
    const std::filesystem::path path =
        std::filesystem::absolute(std::filesystem::path(strTarget.GetString()), error);
    const CString strPath = error ? strTarget : CString(path.string().c_str());
    const CString strNote = BlankedNote(blanked);
    ShowSavedFile(strPath, strNote);
    CString strFeedback = "Save TLE: " + strPath + (strNote.IsEmpty() ? CString() : "; " + strNote);
    if (!strRefused.IsEmpty()) {
        strFeedback += " (" + strRefused + ")";
    }
    // The file stands whatever follows; what else went wrong is said beside it.
    const CString& strChanged = fileOut.GetChangedMeanwhile();
    if (!strChanged.IsEmpty()) {
        strFeedback += "; " + strChanged;
    }
    // The usual place is kept by its name, as ever; another by its full path.
    CWinApp* pApp = AfxGetApp();
    CString strProfile;
    if (!pApp->WriteProfileString("Setup", "NoradID",
                                  strTarget == strFileName ? strFileName : strPath) &&
        !pApp->GetProfileError().IsEmpty()) {
        strProfile = "the profile was not written: " + pApp->GetProfileError();
        strFeedback += "; " + strProfile;
    }
    ShowFeedback(strFeedback);
    if (!strChanged.IsEmpty()) {
        AfxMessageBox(strChanged, MB_OK | MB_ICONEXCLAMATION);
    }
    if (!strProfile.IsEmpty()) {
        AfxMessageBox(NameOf(strTarget) + " was saved, but " + strProfile + ".",
                      MB_OK | MB_ICONEXCLAMATION);
    }
}
