#pragma once

#include "afx/qt/window/resources.h"

// The program's resources: dialog templates 100 and 102, string 101, icon 128.
const AFX_RESOURCE_TABLE* OrvantaResources();
