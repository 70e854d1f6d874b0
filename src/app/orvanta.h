#pragma once

#include "afx/qt/window/winapp.h"

#include <string>

// The application: starts, runs the main dialog modally and ends when it closes.
//
// Its command line: --help and --version print and end before any window opens;
// `orvanta FILE` opens the dialog with the file's first set in the box.
class COrvantaApp : public CWinApp {
public:
    COrvantaApp();

    bool AnswerCommandLine(int argc, char** argv, int& nExitCode) override;
    BOOL InitInstance() override;
    int ExitInstance() override;

    DECLARE_MESSAGE_MAP()

private:
    int m_nExitCode = 0;
};

extern COrvantaApp theApp;
