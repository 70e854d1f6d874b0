#pragma once

// The window layer in one include: application, windows, dialogs, controls, data
// exchange, message maps, message boxes and resources.
#include "afx/core/dc.h"
#include "afx/core/font.h"
#include "afx/qt/window/afxdefs.h"
#include "afx/qt/window/clipboard.h"
#include "afx/qt/window/cmdtarget.h"
#include "afx/qt/window/controls.h"
#include "afx/qt/window/dataexchange.h"
#include "afx/qt/window/dialog.h"
#include "afx/qt/window/dropfiles.h"
#include "afx/qt/window/filedialog.h"
#include "afx/qt/window/hyperlink.h"
#include "afx/qt/window/msgbox.h"
#include "afx/qt/window/resources.h"
#include "afx/qt/window/textfile.h"
#include "afx/qt/window/winapp.h"
#include "afx/qt/window/wnd.h"
