#include "dialog/orvantadlg.h"

#include "resource.h"
#include "rules/tlemodel.h"

#include <algorithm>
#include <cstring>

namespace {

// Copies a line of the text into a zero-filled buffer, cut to what the buffer holds.
int CopyLine(std::string_view text, tleset::SLine line, char* pBuffer, size_t nSize) {
    const std::string_view part = tleset::TextOf(text, line).substr(0, nSize - 1);
    std::memcpy(pBuffer, part.data(), part.size());
    return static_cast<int>(line.length);
}

// The digit a line's column 69 holds or should hold: the sum of its first 68 columns for a
// line of 69, and for one of 68 that may lack only that digit; no digit ("-") for a line
// of any other length, where no column can be said to be the checksum's.
CString SumText(const char* pszLine) {
    const std::string_view line = pszLine;
    if (line.size() != CTleChecker::kLineLength && line.size() != CTleChecker::kChecksumIndex) {
        return "-";
    }
    CString str;
    str.Format("%d", CTleModel::ChecksumDigit(line));
    return str;
}

} // namespace

std::string_view COrvantaDlg::TleText() const {
    return {m_strTle.GetString(), static_cast<size_t>(m_strTle.GetLength())};
}

bool COrvantaDlg::ReadTleLines() {
    const std::string_view text = TleText();
    m_set = tleset::FindSet(text);
    std::memset(m_szLine1, 0, sizeof m_szLine1);
    std::memset(m_szLine2, 0, sizeof m_szLine2);
    std::memset(m_szSatName, 0, sizeof m_szSatName);

    // Another number of lines is no set: the buffers stay empty, so that the display,
    // the sums, the verdict and the date show what the box holds, not an earlier set. A
    // line is read up to 80 characters, the name up to 47.
    bool bResult = m_set.IsSet();
    if (m_set.IsSet()) {
        CopyLine(text, m_set.name, m_szSatName, sizeof m_szSatName);
        const int n1 = CopyLine(text, m_set.line1, m_szLine1, sizeof m_szLine1);
        const int n2 = CopyLine(text, m_set.line2, m_szLine2, sizeof m_szLine2);
        bResult = n1 == CTleChecker::kLineLength && n2 == CTleChecker::kLineLength;
    }

    m_graphic.SetLines(m_szLine1, m_szLine2);
    ShowSums();
    m_bValid = ValidateLines();
    if (m_bValid) {
        ShowTleDate();
        ShowOrbit();
    } else {
        ClearTleDate();
        ClearOrbit();
    }
    ShowWhatTheBoxWaitsFor();
    return bResult;
}

bool COrvantaDlg::ShowSums() {
    int code1 = -1;
    int code2 = -1;
    const bool bResult = m_graphic.GetSums(&code1, &code2);
    SetDlgItemText(IDC_SUM1, SumText(m_szLine1));
    SetDlgItemText(IDC_SUM2, SumText(m_szLine2));
    return bResult;
}

bool COrvantaDlg::ValidateLines() const {
    // The display diagnosed the same lines when it took them: the verdict is its model's.
    return m_graphic.IsValid();
}

void COrvantaDlg::ShowTleDate() {
    CString strDate;
    m_checker.GetTleDate(m_szLine1, strDate);
    SetDlgItemText(IDC_DATE, strDate);
}

void COrvantaDlg::ClearTleDate() {
    SetDlgItemText(IDC_DATE, " ");
}

void COrvantaDlg::ShowOrbit() {
    // A set whose fields do not read as numbers gives an empty line.
    SOrbitLine line;
    orbitline::Describe(m_szLine1, m_szLine2, m_fnNow ? m_fnNow() : orbitline::Now(), line);
    ShowOrbitLine(line);
}

void COrvantaDlg::ClearOrbit() {
    ShowOrbitLine(SOrbitLine());
}

void COrvantaDlg::ShowOrbitLine(const SOrbitLine& line) {
    SetDlgItemText(IDC_ORBIT, line.strText);
    if (auto* pOrbit = dynamic_cast<CStatic*>(GetDlgItem(IDC_ORBIT))) {
        // A darker red than the grid's, to read as text on the dialog's grey; a light red on
        // a dark desktop's face.
        constexpr COLORREF kDarkRed = RGB(192, 0, 0);
        const COLORREF crRed = AfxContrastRatio(kDarkRed, GetSysColor(COLOR_BTNFACE)) >= 4.5
                                   ? kDarkRed
                                   : RGB(255, 140, 140);
        pOrbit->SetTextColor(line.bStops ? crRed : CLR_DEFAULT);
        pOrbit->SetToolTipHandler([strTip = line.strTip](CDC*, CRect, CPoint) { return strTip; });
    }
}
