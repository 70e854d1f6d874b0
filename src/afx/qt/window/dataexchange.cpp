/*
 * Implements dialog data exchange as a sequence of calls made by a dialog's DoDataExchange: a DDX_
 * call prepares its control (PrepareCtrl or PrepareEditCtrl records which control it is) and moves
 * a value in the direction of the run, and a following DDV_ call validates that value against the
 * control recorded last. When validation fails, a message box is shown and Fail puts the focus on
 * that control and throws CUserException, which ends the rest of the exchange for UpdateData to
 * catch. Temporary CEdit views let the exchange select text or set limits on a control whatever
 * object the dialog holds for it.
 */
#include "afx/qt/window/dataexchange.h"

#include "afx/qt/window/controls.h"
#include "afx/qt/window/dialog.h"
#include "afx/qt/window/msgbox.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <string>

namespace {
constexpr const char* kStringSize = "Please enter no more than %1 characters.";
constexpr const char* kParseInt = "Please enter an integer.";
constexpr const char* kParseIntRange = "Please enter an integer between %1 and %2.";
// The integer exchange reads at most this many characters of the box.
constexpr int kIntTextMax = 63;

// An edit-box view of a control, whatever object the dialog holds for it.
template <class Fn> void WithEdit(CWnd* pControl, Fn fn) {
    // The view exists only for the call of fn and is detached before it goes out of scope.
    CEdit edit;
    edit.Attach(pControl->GetSafeHwnd(), pControl->GetDlgCtrlID());
    fn(edit);
    edit.Detach();
}
} // namespace

CDataExchange::CDataExchange(CDialog* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

CWnd* CDataExchange::PrepareCtrl(int nIDC) {
    // Every preparation resets the edit flag, so a following DDV_ treats the control as an edit
    // box only when PrepareEditCtrl prepared it.
    m_idLastControl = nIDC;
    m_bEditLastControl = FALSE;
    return m_pDlgWnd->GetDlgItem(nIDC);
}

CWnd* CDataExchange::PrepareEditCtrl(int nIDC) {
    CWnd* pControl = PrepareCtrl(nIDC);
    m_bEditLastControl = TRUE;
    return pControl;
}

void CDataExchange::Fail() {
    if (CWnd* pControl = m_pDlgWnd->GetDlgItem(m_idLastControl)) {
        pControl->SetFocus();
        if (m_bEditLastControl) {
            // 0 to -1 selects the whole text, so the user can type a corrected value over it.
            WithEdit(pControl, [](CEdit& edit) { edit.SetSel(0, -1); });
        }
    }
    throw CUserException();
}

CString AfxFormatString2(const char* pszFormat, const char* psz1, const char* psz2) {
    std::string text;
    for (const char* p = pszFormat; *p != '\0'; ++p) {
        // Only "%1" and "%2" are replaced; any other '%' is copied as it is, and a null argument
        // puts in nothing. "between %1 and %2" with "1" and "10" gives "between 1 and 10".
        if (p[0] == '%' && (p[1] == '1' || p[1] == '2')) {
            const char* pszArg = p[1] == '1' ? psz1 : psz2;
            text += pszArg != nullptr ? pszArg : "";
            // This skips the digit of the placeholder; the loop's own step moves past the '%'.
            ++p;
        } else {
            text += *p;
        }
    }
    return CString(text.c_str());
}

bool AfxScanInt(const char* pszText, int& value) {
    const char* p = pszText;
    while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p))) {
        ++p;
    }
    bool bNegative = false;
    // The sign has to be followed directly by a digit: "+ 5" and "-" fail.
    if (*p == '+' || *p == '-') {
        bNegative = *p == '-';
        ++p;
    }
    if (!std::isdigit(static_cast<unsigned char>(*p))) {
        return false;
    }
    // Too many digits give the nearest value an int can hold.
    long long nValue = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        // Holding the running value at 2^32 keeps the long long from overflowing on a long run of
        // digits while leaving it above any int, so the clamp below still gives the right limit:
        // "-99999999999" gives INT_MIN and "12abc" gives 12.
        nValue = std::min<long long>(nValue * 10 + (*p - '0'), 1LL << 32);
        ++p;
    }
    nValue = bNegative ? -nValue : nValue;
    value = static_cast<int>(std::clamp<long long>(nValue, INT_MIN, INT_MAX));
    return true;
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    // A control already attached is left alone, so repeated exchanges do not bind it again.
    if (rControl.GetSafeHwnd() == nullptr) {
        pDX->PrepareCtrl(nIDC);
        rControl.SubclassDlgItem(nIDC, pDX->m_pDlgWnd);
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    CWnd* pControl = pDX->PrepareEditCtrl(nIDC);
    if (pControl == nullptr) {
        return;
    }
    if (pDX->m_bSaveAndValidate) {
        pControl->GetWindowText(value);
    } else {
        pControl->SetWindowText(value);
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
    CWnd* pControl = pDX->PrepareEditCtrl(nIDC);
    if (pControl == nullptr) {
        return;
    }
    if (pDX->m_bSaveAndValidate) {
        CString text;
        pControl->GetWindowText(text);
        // Only the first kIntTextMax characters are scanned; value is written only when the scan
        // finds a number.
        const CString scanned(text.GetString(), std::min(text.GetLength(), kIntTextMax));
        if (!AfxScanInt(scanned, value)) {
            AfxMessageBox(kParseInt, MB_ICONEXCLAMATION);
            // Fail throws, so the exchange does not continue past a text that holds no number.
            pDX->Fail();
        }
    } else {
        CString text;
        text.Format("%d", value);
        pControl->SetWindowText(text);
    }
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
    if (pDX->m_bSaveAndValidate) {
        if (value.GetLength() > nChars) {
            CString count;
            count.Format("%d", nChars);
            AfxMessageBox(AfxFormatString2(kStringSize, count), MB_ICONEXCLAMATION);
            pDX->Fail();
        }
    } else if (CWnd* pControl = pDX->m_pDlgWnd->GetDlgItem(pDX->m_idLastControl);
               pControl != nullptr && pDX->m_bEditLastControl) {
        WithEdit(pControl, [nChars](CEdit& edit) { edit.SetLimitText(static_cast<UINT>(nChars)); });
    }
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
    // Both limits are included: a value equal to minVal or maxVal passes.
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) {
        return;
    }
    CString strMin;
    CString strMax;
    strMin.Format("%d", minVal);
    strMax.Format("%d", maxVal);
    AfxMessageBox(AfxFormatString2(kParseIntRange, strMin, strMax), MB_ICONEXCLAMATION);
    pDX->Fail();
}
