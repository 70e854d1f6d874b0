/*
 * The About box: its template, shown once the program's resources are added, with no message
 * handlers of its own.
 */
#include "dialog/orvantadlg.h"

#include "orvanta_rc.h"
#include "resource.h"

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {
    AfxAddResources(OrvantaResources());
}

void CAboutDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
}
