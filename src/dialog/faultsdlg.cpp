/*
 * Shows the fault text given at construction in the IDC_FAULTS_TEXT box of the IDD_FAULTS dialog,
 * and gives that box the accessible name "Faults" for screen readers.
 */
#include "dialog/faultsdlg.h"

#include "orvanta_rc.h"
#include "resource.h"

BEGIN_MESSAGE_MAP(CFaultsDlg, CDialog)
END_MESSAGE_MAP()

CFaultsDlg::CFaultsDlg(const CString& strFaults, CWnd* pParent)
    : CDialog(IDD_FAULTS, pParent), m_strFaults(strFaults) {
    AfxAddResources(OrvantaResources());
}

BOOL CFaultsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_FAULTS_TEXT, m_strFaults);
    if (CWnd* pText = GetDlgItem(IDC_FAULTS_TEXT)) {
        pText->SetAccessibleName("Faults");
    }
    // The focus goes to the list, the first tab stop.
    return TRUE;
}
