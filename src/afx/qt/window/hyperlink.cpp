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
    // The desktop's link colour, unless it hardly shows on the face (a dark desktop that
    // keeps the light one's blue): then a light or a dark blue, whichever reads there.
    const QColor face = palette.color(QPalette::Window);
    const COLORREF crFace = RGB(face.red(), face.green(), face.blue());
    const QColor link = palette.color(QPalette::Link);
    QColor shown = link;
    if (AfxContrastRatio(RGB(link.red(), link.green(), link.blue()), crFace) < 4.5) {
        shown = AfxContrastRatio(RGB(0, 0, 192), crFace) >= 4.5 ? QColor(0, 0, 192)
                                                                : QColor(140, 180, 255);
    }
    palette.setColor(QPalette::WindowText, shown);
    pWidget->setPalette(palette);
    pWidget->setCursor(Qt::PointingHandCursor);
    pWidget->setToolTip(QStringFromCString(m_strURL));
}

void CXHyperLink::Open() const {
    QDesktopServices::openUrl(QUrl(QStringFromCString(m_strURL)));
}
