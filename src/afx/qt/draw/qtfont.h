#pragma once

#include "afx/core/font.h"

#include <QFont>
#include <QString>

// Realises a font description with the faces that this system has. Windows faces map to
// their metric-compatible stand-ins where they are missing ("Arial" to Liberation Sans,
// "Courier New" to Liberation Mono, "Times New Roman" to Liberation Serif). A positive
// height is the character cell (ascent plus descent), so the em size is chosen as the
// largest whose cell fits that height; a negative height is the em size itself.
QFont QFontFromLogFont(const LOGFONT& logFont);
QFont QFontFromCFont(const CFont& font);

// The face that stands for a requested face name on this system: the face itself where it
// is installed, else its stand-in (names compared ignoring case), else the name unchanged.
// Dialog templates use it too.
QString ResolveFaceName(const char* pszFaceName);
