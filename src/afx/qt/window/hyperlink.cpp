#include "afx/qt/window/hyperlink.h"

#include "afx/qt/draw/qtstring.h"
#include "afx/qt/window/widgets.h"

#include <QDesktopServices>
#include <QUrl>

void CXHyperLink::SetURL(const CString& strURL) {
    m_strURL = strURL;
    if (QWidget* pWidget = GetSafeHwnd()) {
        pWidget->setToolTip(QStringFromCString(m_strURL));
    }
}

void CXHyperLink::PreSubclassWindow() {
    // Until told otherwise, a label links to the address that it shows.
    if (m_strURL.IsEmpty()) {
        GetWindowText(m_strURL);
    }
    ShowLinkLook();
    if (auto* pStatic = dynamic_cast<CAfxStatic*>(GetSafeHwnd())) {
        pStatic->SetClickHandler([this] { Open(); });
    }
}

void CXHyperLink::ShowLinkLook() {
    QWidget* pWidget = GetSafeHwnd();
    if (pWidget == nullptr) {
        return;
    }
    QFont font = pWidget->font();
    font.setUnderline(true);
    pWidget->setFont(font);
    QPalette palette = pWidget->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Link));
    pWidget->setPalette(palette);
    pWidget->setCursor(Qt::PointingHandCursor);
    pWidget->setToolTip(QStringFromCString(m_strURL));
}

void CXHyperLink::Open() const {
    QDesktopServices::openUrl(QUrl(QStringFromCString(m_strURL)));
}
