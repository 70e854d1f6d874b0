/*
 * Builds a dialog template's font from its face, resolved by ResolveFaceName, and its point size.
 */
#include "afx/qt/window/fontmap.h"

#include "afx/qt/draw/qtfont.h"

QFont AfxTemplateFont(const char* pszFace, int nPointSize) {
    QFont font(ResolveFaceName(pszFace));
    font.setPointSize(nPointSize);
    font.setStyleHint(QFont::SansSerif);
    return font;
}
