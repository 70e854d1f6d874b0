#include "afx/qt/window/winapp.h"

#include "afx/qt/draw/qtstring.h"
#include "afx/qt/window/msgbox.h"
#include "afx/qt/window/resources.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
CWinApp* g_pApp = nullptr;

// A profile file larger than this is not read: ours holds a line or two, and the settings
// store would take many times a file's size in memory. Nor is it written, since the store
// writes back the whole file it read.
constexpr qint64 kMaxProfileBytes = qint64{1} << 20;

// Where the settings store keeps the profile: the per-user configuration folder, the key's
// folder in it, the application's INI file. Found without the store, which reads the file.
QString ProfilePath(const CString& strKey, const CString& strApp) {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + '/' +
           QStringFromCString(strKey) + '/' + QStringFromCString(strApp) + QStringLiteral(".ini");
}

// Why the profile file may not be read or written, or nothing when it may. Only a regular
// file (through links) is: opening a FIFO would wait for a writer for good. A file without
// a write permission bit is not written, whoever runs.
QString ProfileRefusal(const QString& path, bool bWrite) {
    const QFileInfo info(path);
    if (!info.exists()) {
        return {};
    }
    if (!info.isFile()) {
        return path + QStringLiteral(" is not a regular file");
    }
    if (info.size() > kMaxProfileBytes) {
        return path + QStringLiteral(" is larger than 1 MB and was not read");
    }
    const QFile::Permissions write = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    if (bWrite && (info.permissions() & write) == 0) {
        return path + QStringLiteral(" is read-only");
    }
    return {};
}

// The settings store of the profile; only valid after SetRegistryKey.
QSettings Profile(const CString& strKey, const CString& strApp) {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringFromCString(strKey),
                     QStringFromCString(strApp));
}
} // namespace

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

CWinApp::CWinApp(const char* lpszAppName) {
    if (lpszAppName != nullptr) {
        m_strAppName = lpszAppName;
        m_pszAppName = m_strAppName.GetString();
    }
    g_pApp = this;
}

CWinApp::~CWinApp() {
    if (g_pApp == this) {
        g_pApp = nullptr;
    }
}

CWinApp* AfxGetApp() {
    return g_pApp;
}

bool CWinApp::AnswerCommandLine(int, char**, int&) {
    return false;
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::ExitInstance() {
    return 0;
}

void CWinApp::OnHelp() {}

void CWinApp::SetAppNameFromProgram() {
    if (!m_strAppName.IsEmpty()) {
        return;
    }
    // The name is the program file's, without folder and extension.
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (name.isEmpty()) {
        name = QCoreApplication::applicationName();
    }
    m_strAppName = CStringFromQString(name);
    m_pszAppName = m_strAppName.GetString();
}

void CWinApp::SetRegistryKey(const char* lpszRegistryKey) {
    m_strRegistryKey = lpszRegistryKey;
    m_pszRegistryKey = m_strRegistryKey.GetString();
}

BOOL CWinApp::WriteProfileString(const char* lpszSection, const char* lpszEntry,
                                 const char* lpszValue) {
    m_strProfileError.Empty();
    if (m_pszRegistryKey == nullptr || lpszSection == nullptr) {
        return FALSE;
    }
    const QString path = ProfilePath(m_strRegistryKey, m_strAppName);
    if (const QString refusal = ProfileRefusal(path, true); !refusal.isEmpty()) {
        m_strProfileError = CStringFromQString(refusal);
        return FALSE;
    }
    QSettings settings = Profile(m_strRegistryKey, m_strAppName);
    settings.beginGroup(QStringFromCString(lpszSection));
    if (lpszEntry == nullptr) {
        settings.remove(QString());
    } else if (lpszValue == nullptr) {
        settings.remove(QStringFromCString(lpszEntry));
    } else {
        settings.setValue(QStringFromCString(lpszEntry), QStringFromCString(lpszValue));
    }
    settings.endGroup();
    settings.sync();
    switch (settings.status()) {
    case QSettings::NoError:
        return TRUE;
    case QSettings::FormatError:
        m_strProfileError = CStringFromQString(path + QStringLiteral(" could not be read"));
        return FALSE;
    default:
        m_strProfileError = CStringFromQString(path + QStringLiteral(" could not be written"));
        return FALSE;
    }
}

CString CWinApp::GetProfileString(const char* lpszSection, const char* lpszEntry,
                                  const char* lpszDefault) const {
    const CString strDefault(lpszDefault == nullptr ? "" : lpszDefault);
    if (m_pszRegistryKey == nullptr ||
        !ProfileRefusal(ProfilePath(m_strRegistryKey, m_strAppName), false).isEmpty()) {
        return strDefault;
    }
    QSettings settings = Profile(m_strRegistryKey, m_strAppName);
    settings.beginGroup(QStringFromCString(lpszSection));
    const QVariant value = settings.value(QStringFromCString(lpszEntry));
    return value.isValid() ? CStringFromQString(value.toString()) : strDefault;
}

CString CWinApp::GetProfileFileName() const {
    if (m_pszRegistryKey == nullptr) {
        return CString();
    }
    return CStringFromQString(ProfilePath(m_strRegistryKey, m_strAppName));
}

HICON CWinApp::LoadIcon(UINT nIDResource) const {
    return AfxLoadIcon(nIDResource);
}

BOOL AfxWinInit() {
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr || QCoreApplication::instance() == nullptr) {
        return FALSE;
    }
    pApp->SetAppNameFromProgram();
    QCoreApplication::setApplicationName(QString::fromLatin1(pApp->m_pszAppName));
    AfxSetMessageBoxHook(&AfxQtMessageBox);
    return TRUE;
}

int AfxWinMain(int argc, char** argv) {
    CWinApp* pApp = AfxGetApp();
    if (int nExitCode = 0; pApp != nullptr && pApp->AnswerCommandLine(argc, argv, nExitCode)) {
        return nExitCode;
    }
    QApplication application(argc, argv);
    if (!AfxWinInit()) {
        return -1;
    }
    if (!pApp->InitInstance()) {
        return pApp->ExitInstance();
    }
    const int nResult = QApplication::exec();
    pApp->ExitInstance();
    return nResult;
}
