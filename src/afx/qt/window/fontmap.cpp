#include "afx/qt/window/fontmap.h"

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
