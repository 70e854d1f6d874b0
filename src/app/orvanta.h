#pragma once

#include "afx/qt/window/winapp.h"

// The application: starts, runs the main dialog modally and ends when it closes.
class COrvantaApp : public CWinApp {
public:
    COrvantaApp();

    BOOL InitInstance() override;

    DECLARE_MESSAGE_MAP()
};

extern COrvantaApp theApp;
