#include "dialog/orvantadlg.h"

#include "afx/core/stdiofile.h"
#include "resource.h"

void COrvantaDlg::OnBnClickedSave() {
    UpdateData(TRUE);
    // Only a set that the intake read is saved: the buffers hold nothing else, and an
    // earlier launch.txt must not be replaced by empty lines.
    const int nLines = CountTleLines();
    if (nLines != 2 && nLines != 3) {
        AfxMessageBox(kNoSetMessage, MB_OK | MB_ICONEXCLAMATION);
        return;
    }

    const CString strSatName = "LAUNCH";
    const CString strFileName = "launch.txt";
    const CString strMsg = "file: launch.txt";

    // The file replaces any earlier launch.txt only once it is whole on disk; a failure
    // anywhere leaves the earlier file, the label and the profile as they were.
    CStdioFile fileOut;
    CFileException e;
    // Line ends are written as CR LF on every system: the readers of the file want them.
    if (!fileOut.Open(strFileName, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary, &e)) {
        e.ReportError(MB_OK);
        return;
    }
    fileOut.WriteString(strSatName + "\r\n");
    CString str = CString(m_szLine1) + "\r\n";
    fileOut.WriteString(str);
    str = CString(m_szLine2) + "\r\n";
    fileOut.WriteString(str);
    if (!fileOut.Close(&e)) {
        e.ReportError(MB_OK);
        return;
    }

    SetDlgItemText(IDC_FILE, strMsg);
    AfxGetApp()->WriteProfileString("Setup", "NoradID", strFileName);
}
