#pragma once

#include <QFont>

// The fonts of dialog templates. The face a template names goes through the same
// stand-ins as the fonts that code creates (ResolveFaceName), so a dialog and what it
// draws use one face for one name.

// The font of a dialog template: face and size in points.
QFont AfxTemplateFont(const char* pszFace, int nPointSize);
