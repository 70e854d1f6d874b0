#pragma once

#include "afx/core/cstring.h"
#include "afx/qt/window/afxdefs.h"

class CWnd;
class CDialog;

// One run of a dialog's data exchange, in one direction: to the controls (writing) or
// from them (reading, with validation). A failed validation ends the run through Fail.
class CDataExchange {
public:
    CDataExchange(CDialog* pDlgWnd, BOOL bSaveAndValidate);

    // The control nIDC, noted as the one a following validation is about.
    CWnd* PrepareCtrl(int nIDC);
    CWnd* PrepareEditCtrl(int nIDC);
    // Puts the focus on the last prepared control (selecting all of an edit box's
    // text) and abandons the rest of the exchange.
    [[noreturn]] void Fail();

    BOOL m_bSaveAndValidate;
    CDialog* m_pDlgWnd;
    int m_idLastControl = 0;
    BOOL m_bEditLastControl = FALSE;
};

// The exception that carries a failed exchange back to UpdateData; nothing else sees it.
struct CUserException {};

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// Writing shows the value as "%d"; reading scans at most 63 characters with "%d":
// blanks skipped, an optional sign and the digits up to the first other character,
// and fails when no number is there (the value then keeps what it held).
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
// Reading: fails above nChars characters. Writing: limits the edit box to nChars.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
// Reading: fails outside minVal to maxVal. Writing: nothing.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);

// The scan of the integer exchange; false when the text holds no number.
bool AfxScanInt(const char* pszText, int& value);
// "%1" (and "%2") replaced by the arguments, as the framework's messages are built.
CString AfxFormatString2(const char* pszFormat, const char* psz1, const char* psz2 = nullptr);
