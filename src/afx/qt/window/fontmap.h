#pragma once

#include <QFont>

// The fonts of dialog templates: the faces that templates name mapped to the metric
// compatible faces present on Linux. Fonts that code creates go through QFontFromCFont.

// The installed face for a requested one ("Courier New" -> "Liberation Mono", the shell
// dialog font -> "Liberation Sans"); other faces pass unchanged.
QString AfxSubstituteFace(const char* pszFace);

// The font of a dialog template: face and size in points.
QFont AfxTemplateFont(const char* pszFace, int nPointSize);
