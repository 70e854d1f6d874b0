#pragma once

#include "afx/qt/window/afxwin.h"
#include "dialog/orbitline.h"
#include "dialog/tleset.h"
#include "display/tlegraphic.h"
#include "elements/ommwriter.h"
#include "rules/tlechecker.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The main dialog: the TLE box, its diagnosis and the buttons that repair and save it.
//
// The road of one keystroke: the box's change notification reaches OnEnChangeTle
// through the message map; UpdateData(TRUE) copies the box into m_strTle and the
// number box into m_nFictiveId (with their validations); ReadTleLines finds the set's
// lines in m_strTle (m_set, which the repairs use too), copies them into m_szLine1,
// m_szLine2 and m_szSatName, hands the lines to m_graphic, shows the checksum digits,
// stores the display's verdict in m_bValid and shows the epoch; the handler then
// invalidates the dialog, whose next WM_PAINT (OnPaint) paints the three displays.
class COrvantaDlg : public CDialog {
public:
    // What Save and the repairs that need a set say when the box holds none.
    static constexpr const char* kTitle = "Orvanta by Velmor";
    static constexpr const char* kNoSetMessage =
        "The TLE box must hold two element lines, with or without a name line before them.";

    explicit COrvantaDlg(CWnd* pParent = nullptr);

    // What Save asks before it writes a set that the verdict refuses.
    static constexpr const char* kSaveInvalidQuestion =
        "The TLE set is INVALID: tracking software may refuse it. Save it anyway?";

    // The intake: the lines of m_strTle into the buffers and everything that depends on
    // them. True when the text has two or three lines and every element line has 69
    // characters; with another number of lines the buffers are emptied, so the
    // display shows no set.
    bool ReadTleLines();
    // The sums labels: the checksum digit of each line of 69, the digit a line of 68 would
    // get, and "-" for any other length. The result is GetSums': both digits right.
    bool ShowSums();
    // The verdict on the lines that the display holds, as its model gave it.
    bool ValidateLines() const;
    void ShowTleDate();
    void ClearTleDate();
    // The orbit of a valid set in words beside its date, red when the week's trial run
    // stops, every decoded element in its tooltip; nothing for an invalid one.
    void ShowOrbit();
    void ClearOrbit();

    // The repairs of the TLE text: the fictive Norad ID (98000 plus m_nFictiveId, 0 to
    // 999; a number the box's check refuses changes nothing, and the result says so) in both
    // found lines, the checksum digit in column 69, and the realign of the element lines
    // (the system menu's "Realign columns").
    bool ReplaceNoradId();
    bool RepairCheckSums();
    // A high byte where a blank belongs becomes a blank, blanks at line ends and empty
    // lines after the set go; then the same refresh as the other repairs.
    void CleanUpText();
    // Lays the fields of the two element lines out again at their columns (tlerealign);
    // when the realign leaves them, a message says why. True when the lines changed.
    bool RealignColumns();

    // OMM: a message in any encoding (the Clipboard button's text, or a paste) becomes its
    // first set's TLE in the box, a catalog number past 339999 the Fictive Norad ID box's
    // number, and the status line says what was converted, rounded or written otherwise;
    // false when the text is no OMM. pszCommand names what brought it.
    bool TakeOmm(const std::string& strUtf8, const char* pszCommand);
    // "Copy as OMM": the box's valid set onto the clipboard as OMM in that encoding, which
    // the profile keeps for the menu's next showing. False when there is no valid set.
    bool CopyAsOmm(EOmmEncoding encoding);

    // A file's first set into the box (a TLE, or an OMM message in any encoding), as the
    // command line's file and a dropped file bring it; the status line names the file and
    // says which set came, or why none did (the file unread, with the system's reason, or
    // holding no set). pszCommand names what brought it ("Open", "Drop").
    bool OpenFile(const std::string& strPath, const char* pszCommand);
    // The same for a text (UTF-8): its first set into the box, the box unchanged when it
    // holds none; strWhat begins the status line.
    bool TakeText(const std::string& strUtf8, const CString& strWhat);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Enter in the number box applies Fictive Norad ID rather than pressing OK.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnEnChangeTle();
    // The box's limit left part of a paste out: the status line says so.
    void OnEnMaxTextTle();
    // F1 and "Explain faults": the Faults window lists every fault in words.
    void OnExplainFaults();
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnBnClickedClipboard();
    void OnBnClickedFictiveId();
    void OnBnClickedChecksum();
    void OnBnClickedSave();
    void OnBnClickedOk();
    // Files or text dropped on the dialog: the first file's first set, or the text's.
    void OnDropFiles(HDROP hDropInfo);

    DECLARE_MESSAGE_MAP()

    HICON m_hIcon;

public:
    CTleGraphic m_graphic;
    CTleChecker m_checker;
    CEdit m_editTle;
    CString m_strTle;
    int m_nFictiveId = 0;
    char m_szLine1[81];
    char m_szLine2[81];
    char m_szSatName[48];
    bool m_bValid = false;
    CXHyperLink m_linkFormat;
    CXHyperLink m_linkHome;

    // The set as the last intake found it in m_strTle.
    tleset::SSet m_set;

    // The file the command line names, read into the box as the dialog opens.
    std::string m_strOpenFile;

    // The clock that a set's age is counted to: microseconds from 1970-01-01 UTC.
    std::function<std::int64_t()> m_fnNow;

private:
    std::string_view TleText() const;
    // Writes m_strTle into the box and runs the refresh cycle, which text set by the
    // program does not start by itself.
    void ShowEditedText();
    // What the last repair, clean-up or save did, or why it did nothing: one line on the
    // status line under the buttons.
    void ShowFeedback(const CString& strText);
    // Names on the feedback line the dashes and minus signs that the box read as '-'.
    void ShowDashesRead(const std::u32string& dashes);
    // The checksum repair's change of m_strTle, without the refresh: true when a digit was
    // written; the words for the status line, and why a line was left.
    bool WriteCheckSums(CString& strWords, CString& strLeft);
    // The file label: the folder and name of the last save, elided in the middle when
    // long, whole in its tooltip.
    void ShowSavedFile(const CString& strPath, const CString& strNote);
    // The orbit line's text, colour and tooltip; an empty line for none.
    void ShowOrbitLine(const SOrbitLine& line);
    // The caret's line and column in the title while the box has the focus, the line
    // counted as the grid counts it.
    void ShowCaretPosition(int nLine, int nColumn, bool bFocus);
    // The system menu's "Copy as OMM" and its encodings; the command of one of them.
    void AppendOmmMenu(CMenu& sysMenu);
    bool OnOmmCommand(UINT nID);
    // The status line says what the box waits for (a line not typed yet, one set of
    // many), and forgets it once the box holds a set.
    void ShowWhatTheBoxWaitsFor();
    // What the intake last put on the status line.
    CString m_strWaiting;
    // Every control's name and description for screen readers; the badge and the grid
    // described in words, on every paint.
    void NameControlsForScreenReaders();
    void DescribeDisplays();

    // The edit font of IDC_TLE, created once and kept while the window lives.
    CFont m_fontTle;
};

// The About box, opened from the system menu.
class CAboutDlg : public CDialog {
public:
    CAboutDlg();

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    DECLARE_MESSAGE_MAP()
};
