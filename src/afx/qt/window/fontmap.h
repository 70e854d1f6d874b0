#pragma once

#include "afx/core/font.h"

#include <QFont>

// Fonts of the window layer: the faces that dialogs ask for mapped to the metric
// compatible faces present on Linux, and font requests turned into widget fonts.

// The installed face for a requested one ("Courier New" -> "Liberation Mono", the shell
// dialog font -> "Liberation Sans"); other faces pass unchanged.
QString AfxSubstituteFace(const char* pszFace);

// The font of a dialog template: face and size in points.
QFont AfxTemplateFont(const char* pszFace, int nPointSize);

// A widget font for a font request. A positive height is the character cell in pixels,
// a negative one the em size, as the request means it.
QFont AfxWidgetFont(const LOGFONT& lf);
