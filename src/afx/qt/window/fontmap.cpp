#include "afx/qt/window/fontmap.h"

#include <QFontMetrics>

#include <cmath>
#include <cstring>

QString AfxSubstituteFace(const char* pszFace) {
    struct Pair {
        const char* pszAsked;
        const char* pszInstalled;
    };
    static constexpr Pair kPairs[] = {
        {"Courier New", "Liberation Mono"},
        {"Courier", "Liberation Mono"},
        {"Arial", "Liberation Sans"},
        {"MS Shell Dlg", "Liberation Sans"},
        {"MS Shell Dlg 2", "Liberation Sans"},
        {"MS Sans Serif", "Liberation Sans"},
        {"Microsoft Sans Serif", "Liberation Sans"},
        {"Tahoma", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
    };
    for (const Pair& pair : kPairs) {
        if (pszFace != nullptr && std::strcmp(pszFace, pair.pszAsked) == 0) {
            return QString::fromLatin1(pair.pszInstalled);
        }
    }
    return QString::fromLatin1(pszFace == nullptr ? "" : pszFace);
}

QFont AfxTemplateFont(const char* pszFace, int nPointSize) {
    QFont font(AfxSubstituteFace(pszFace));
    font.setPointSize(nPointSize);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QFont AfxWidgetFont(const LOGFONT& lf) {
    QFont font(AfxSubstituteFace(lf.lfFaceName));
    const int nFamily = lf.lfPitchAndFamily & 0xF0;
    font.setStyleHint(nFamily == FF_ROMAN    ? QFont::Serif
                      : nFamily == FF_MODERN ? QFont::Monospace
                                             : QFont::SansSerif);
    font.setWeight(
        static_cast<QFont::Weight>(lf.lfWeight == FW_DONTCARE ? FW_NORMAL : lf.lfWeight));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    if (lf.lfHeight < 0) {
        font.setPixelSize(-lf.lfHeight);
    } else if (lf.lfHeight > 0) {
        // The cell is the em plus the face's leading: measure it and scale the em.
        font.setPixelSize(lf.lfHeight);
        const int nCell = QFontMetrics(font).height();
        if (nCell > 0 && nCell != lf.lfHeight) {
            const double dEm = static_cast<double>(lf.lfHeight) * lf.lfHeight / nCell;
            font.setPixelSize(std::max(1, static_cast<int>(std::lround(dEm))));
        }
    }
    return font;
}
