#include "app/orvanta.h"

#include "dialog/orvantadlg.h"
#include "version.h"

#include <QApplication>

BEGIN_MESSAGE_MAP(COrvantaApp, CWinApp)
ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

COrvantaApp::COrvantaApp() = default;

COrvantaApp theApp;

BOOL COrvantaApp::InitInstance() {
    InitCommonControls();
    CWinApp::InitInstance();
    AfxEnableControlContainer();
    SetRegistryKey("Orvanta");

    QCoreApplication::setApplicationVersion(QString::fromLatin1(orvanta_version::kFileVersion));
    QGuiApplication::setDesktopFileName(QStringLiteral("orvanta"));

    COrvantaDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;

    // The dialog has closed: no message loop of our own.
    return FALSE;
}
