#pragma once

#include "afx/core/cstring.h"
#include "afx/qt/window/cmdtarget.h"

class CWnd;

// The application object. Exactly one exists; its constructor makes it the one that
// AfxGetApp returns. The program's entry (AfxWinMain) creates the Qt application,
// names the application after the program file and runs InitInstance; a FALSE result
// ends the program without a message loop of its own.
//
// The profile is Qt's settings store in INI form: SetRegistryKey("Orvanta") puts it in
// <config>/Orvanta/<application name>.ini, a profile section being an INI section. A
// profile file that is not a regular file, or is over 1 MB, is neither read nor written;
// a read-only one is not written.
class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(const char* lpszAppName = nullptr);
    ~CWinApp() override;

    // The command line, read before any window or display is opened: what only prints
    // (help, the version) is answered here, and nExitCode ends the program; false lets the
    // program start. The arguments are the process's, Qt's own options among them.
    virtual bool AnswerCommandLine(int argc, char** argv, int& nExitCode);
    virtual BOOL InitInstance();
    virtual int ExitInstance();

    void SetRegistryKey(const char* lpszRegistryKey);
    BOOL WriteProfileString(const char* lpszSection, const char* lpszEntry, const char* lpszValue);
    CString GetProfileString(const char* lpszSection, const char* lpszEntry,
                             const char* lpszDefault = nullptr) const;
    // The file that holds the profile (empty before SetRegistryKey).
    CString GetProfileFileName() const;
    // Why the last WriteProfileString failed, naming the file ("... is not a regular file"),
    // or empty.
    const CString& GetProfileError() const { return m_strProfileError; }

    HICON LoadIcon(UINT nIDResource) const;

    // F1: the program has no help file, so help shows nothing.
    void OnHelp();

    // Names the application after the program file; AfxWinInit calls it.
    void SetAppNameFromProgram();

    const char* m_pszAppName = "";
    const char* m_pszRegistryKey = nullptr;
    CWnd* m_pMainWnd = nullptr;

    DECLARE_MESSAGE_MAP()

private:
    CString m_strAppName;
    CString m_strRegistryKey;
    CString m_strProfileError;
};

CWinApp* AfxGetApp();

// Prepares the framework once the Qt application exists: the application's name and
// metadata and the real message box.
BOOL AfxWinInit();
// The program's entry: Qt application, AfxWinInit, InitInstance, ExitInstance.
int AfxWinMain(int argc, char** argv);

// Start-up calls kept for the dialog code's sake; Qt needs neither.
inline void InitCommonControls() {}
inline void AfxEnableControlContainer() {}
