/*
 * Runs the toolkit's file chooser modally from the constructor's options and m_ofn, and keeps the
 * chosen path for GetPathName. DoModal turns the pipe-separated filter into name filters, converts
 * names between the system's bytes and Qt strings at both ends, and maps the chooser's answer to
 * IDOK or IDCANCEL.
 */
#include "afx/qt/window/filedialog.h"

#include "afx/qt/draw/qtstring.h"
#include "afx/qt/window/wnd.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

namespace {

// "Text files (*.txt)|*.txt|All files (*)|*||" as the chooser's filters: each pair's first
// half.
QStringList NameFilters(const CString& strFilter) {
    QStringList filters;
    const QStringList parts = QStringFromCString(strFilter).split(QLatin1Char('|'));
    // For "A|*.a|B|*.b||" the split gives A, *.a, B, *.b, "", ""; i takes 0, 2 and 4, keeping A
    // and B and skipping the empty piece at 4. An odd trailing piece fails the bound.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (!parts[i].isEmpty()) {
            filters << parts[i];
        }
    }
    return filters;
}

} // namespace

CFileDialog::CFileDialog(BOOL bOpenFileDialog, const char* lpszDefExt, const char* lpszFileName,
                         DWORD dwFlags, const char* lpszFilter, CWnd* pParentWnd)
    : m_bOpen(bOpenFileDialog != FALSE), m_strDefExt(lpszDefExt ? lpszDefExt : ""),
      m_strFileName(lpszFileName ? lpszFileName : ""), m_dwFlags(dwFlags),
      m_strFilter(lpszFilter ? lpszFilter : ""), m_pParentWnd(pParentWnd) {}

INT_PTR CFileDialog::DoModal() {
    // With no owner given, the active window owns the chooser; when there is none it stands alone.
    QWidget* pParent =
        m_pParentWnd != nullptr ? m_pParentWnd->GetSafeHwnd() : QApplication::activeWindow();
    QFileDialog chooser(pParent);
    chooser.setObjectName(QStringLiteral("afxFileDialog"));
    chooser.setAcceptMode(m_bOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    chooser.setFileMode(m_bOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (m_ofn.lpstrTitle != nullptr) {
        chooser.setWindowTitle(QStringFromCString(m_ofn.lpstrTitle));
    }
    chooser.setDirectory(m_ofn.lpstrInitialDir != nullptr ? QFile::decodeName(m_ofn.lpstrInitialDir)
                                                          : QDir::currentPath());
    if (const QStringList filters = NameFilters(m_strFilter); !filters.isEmpty()) {
        chooser.setNameFilters(filters);
    }
    if (!m_strDefExt.IsEmpty()) {
        chooser.setDefaultSuffix(QStringFromCString(m_strDefExt));
    }
    // Qt asks before overwriting by default, so the option turns that off unless the flag asks for
    // it.
    if (!(m_dwFlags & OFN_OVERWRITEPROMPT)) {
        chooser.setOption(QFileDialog::DontConfirmOverwrite);
    }
    if (!m_strFileName.IsEmpty()) {
        chooser.selectFile(QStringFromCString(m_strFileName));
    }
    // A cancelled chooser or one with nothing selected both give IDCANCEL and leave m_strPathName
    // as it was.
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) {
        return IDCANCEL;
    }
    // Encoded back into the system's bytes so the name can be opened as it stands.
    const QByteArray path = QFile::encodeName(chooser.selectedFiles().constFirst());
    m_strPathName = CString(path.constData(), static_cast<int>(path.size()));
    return IDOK;
}
