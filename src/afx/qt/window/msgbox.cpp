/*
 * AfxMessageBox passes the text to the core layer's AfxShowMessage; AfxQtMessageBox is the box on
 * screen. It maps the icon bits and the button bits of nType onto a QMessageBox, and maps the
 * button pressed back onto the ID values.
 */
#include "afx/qt/window/msgbox.h"

#include "afx/qt/draw/qtstring.h"
#include "afx/qt/window/winapp.h"

#include <QApplication>
#include <QMessageBox>

int AfxMessageBox(const char* lpszText, unsigned nType) {
    return AfxShowMessage(CString(lpszText), nType);
}

int AfxQtMessageBox(const CString& text, unsigned nType) {
    QMessageBox box(QApplication::activeWindow());
    box.setObjectName(QStringLiteral("afxMessageBox"));
    box.setWindowTitle(QStringFromCString(AfxGetApp() != nullptr ? AfxGetApp()->m_pszAppName : ""));
    box.setText(QStringFromCString(text));
    // Only the icon bits are compared; any value other than the four shows no icon.
    switch (nType & 0xF0) {
    case MB_ICONERROR:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONEXCLAMATION:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    // The second button of the row, which MB_DEFBUTTON2 makes the default.
    QMessageBox::StandardButton second = QMessageBox::NoButton;
    // Any button type other than OK/Cancel or Yes/No falls back to a lone OK button.
    switch (nType & 0x0F) {
    case MB_OKCANCEL:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        second = QMessageBox::Cancel;
        break;
    case MB_YESNO:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Escape answers No, as the system's box does.
        box.setEscapeButton(QMessageBox::No);
        second = QMessageBox::No;
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    // With a lone OK there is no second button, so MB_DEFBUTTON2 changes nothing.
    if (second != QMessageBox::NoButton && (nType & MB_DEFBUTTON2)) {
        box.setDefaultButton(second);
    }
    // Every other result, OK included, gives IDOK.
    switch (box.exec()) {
    case QMessageBox::Cancel:
        return IDCANCEL;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    default:
        return IDOK;
    }
}
