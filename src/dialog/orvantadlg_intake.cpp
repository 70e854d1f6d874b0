#include "dialog/orvantadlg.h"

#include "resource.h"

#include <algorithm>
#include <cstring>

int COrvantaDlg::CountTleLines() const {
    // Text copied from an editor or a web page nearly always ends with a line break;
    // the empty line after it is no line of the text.
    int nLines = m_editTle.GetLineCount();
    char chFirst = 0;
    if (nLines > 1 && m_editTle.GetLine(nLines - 1, &chFirst, 1) == 0) {
        --nLines;
    }
    return nLines;
}

bool COrvantaDlg::ReadTleLines() {
    const int nLines = CountTleLines();
    std::memset(m_szLine1, 0, sizeof m_szLine1);
    std::memset(m_szLine2, 0, sizeof m_szLine2);
    std::memset(m_szSatName, 0, sizeof m_szSatName);

    // Another number of lines is no set: the buffers stay empty, so that the display,
    // the sums, the verdict and the date show what the box holds, not an earlier set.
    const bool bSet = nLines == 2 || nLines == 3;
    bool bResult = bSet;
    char szBuff[81];
    for (int k = 0; bSet && k < nLines; ++k) {
        const int len = m_editTle.GetLine(k, szBuff, 80);
        // In a three-line text the first line is the name, which is never measured.
        const bool bElement = nLines == 2 || k > 0;
        if (bElement && len != CTleChecker::kLineLength) {
            bResult = false;
        }
        char* pTarget = nullptr;
        int nCopy = len;
        if (nLines == 3 && k == 0) {
            pTarget = m_szSatName;
            nCopy = std::min(len, static_cast<int>(sizeof m_szSatName) - 1);
        } else if (k == nLines - 2) {
            pTarget = m_szLine1;
        } else {
            pTarget = m_szLine2;
        }
        std::memcpy(pTarget, szBuff, static_cast<size_t>(nCopy));
    }

    m_graphic.SetLines(m_szLine1, m_szLine2);
    ShowSums();
    m_bValid = m_checker.CheckTle(m_szLine1, m_szLine2);
    if (m_bValid) {
        ShowTleDate();
    } else {
        ClearTleDate();
    }
    return bResult;
}

bool COrvantaDlg::ShowSums() {
    int code1 = 0;
    int code2 = 0;
    const bool bResult = m_graphic.GetSums(&code1, &code2);
    SetDlgItemInt(IDC_SUM1, static_cast<UINT>(code1), TRUE);
    SetDlgItemInt(IDC_SUM2, static_cast<UINT>(code2), TRUE);
    return bResult;
}

bool COrvantaDlg::ValidateLines() {
    return m_checker.CheckTle(m_szLine1, m_szLine2);
}

void COrvantaDlg::ShowTleDate() {
    CString strDate;
    m_checker.GetTleDate(m_szLine1, strDate);
    SetDlgItemText(IDC_DATE, strDate);
}

void COrvantaDlg::ClearTleDate() {
    SetDlgItemText(IDC_DATE, " ");
}
