#pragma once

#include "afx/core/cstring.h"
#include "afx/qt/window/afxdefs.h"

// Resources as data: dialog templates, strings and icons, found by number.

// The kinds of control that a dialog template can hold.
enum class AfxControlKind { Button, Edit, Static, UpDown };

// One control of a dialog template. Position and size are in dialog units; for an
// icon static (SS_ICON) nIcon names the icon and the size comes from the icon.
struct DLGITEMTEMPLATE {
    int nID;
    const char* pszName; // the control's name, e.g. "IDC_TLE"; nullptr for -1 statics
    AfxControlKind kind;
    const char* pszText;
    int x, y, cx, cy;
    DWORD style;
    DWORD dwExtendedStyle = 0;
    UINT nIcon = 0;
};

// A dialog: position and size in dialog units, the font that sets the dialog units,
// styles, caption and the controls in order (which is also the tab order).
struct DLGTEMPLATE {
    UINT nID;
    int x, y, cx, cy;
    const char* pszFontFace;
    int nPointSize;
    DWORD style;
    DWORD dwExtendedStyle;
    const char* pszCaption;
    const DLGITEMTEMPLATE* pItems;
    int nItems;
};

struct AFX_STRING_RESOURCE {
    UINT nID;
    const char* pszText;
};

// An icon is a set of pictures of different sizes, each an XPM image.
struct AFX_ICON_RESOURCE {
    UINT nID;
    const char* const* const* ppImages;
    int nImages;
};

struct AFX_RESOURCE_TABLE {
    const DLGTEMPLATE* const* ppDialogs;
    int nDialogs;
    const AFX_STRING_RESOURCE* pStrings;
    int nStrings;
    const AFX_ICON_RESOURCE* pIcons;
    int nIcons;
};

// Makes a table's resources findable; adding the same table again does nothing.
void AfxAddResources(const AFX_RESOURCE_TABLE* pTable);

const DLGTEMPLATE* AfxFindDialogTemplate(UINT nID);
const AFX_ICON_RESOURCE* AfxFindIcon(UINT nID);

// The string's text, or false (and an empty text) when there is none.
bool AfxLoadString(UINT nID, CString& strText);

// The icon's pictures as one icon, kept until the application ends; nullptr if missing.
HICON AfxLoadIcon(UINT nID);
