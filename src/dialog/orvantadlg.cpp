/*
 * Drives the main dialog: the TLE edit box, the debug grid, the fictive number spin and the
 * buttons, connected through the message map. OnInitDialog extends the system menu with the text
 * commands and sets a fixed-pitch font fitted to the line length. It then installs handlers for
 * the grid tooltip, the caret position and pasting, and only then opens a file named at start.
 * Each edit of the box goes through OnEnChangeTle, which pulls the text in, reads the lines,
 * reports dashes taken as minus and repaints. OnSysCommand routes the added menu items and OMM
 * items, and hands the rest to the base class.
 */
#include "dialog/orvantadlg.h"

#include "afx/core/asciitwins.h"
#include "dialog/boxwords.h"
#include "orvanta_rc.h"
#include "resource.h"

#include <cstring>

// ID_HELP (F1) opens the Faults window, the same as the system menu's faults item.
BEGIN_MESSAGE_MAP(COrvantaDlg, CDialog)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_EN_CHANGE(IDC_TLE, &COrvantaDlg::OnEnChangeTle)
ON_EN_MAXTEXT(IDC_TLE, &COrvantaDlg::OnEnMaxTextTle)
ON_COMMAND(ID_HELP, &COrvantaDlg::OnExplainFaults)
ON_WM_VSCROLL()
ON_BN_CLICKED(IDC_CLIPBOARD, &COrvantaDlg::OnBnClickedClipboard)
ON_BN_CLICKED(IDC_FICTIVE_ID, &COrvantaDlg::OnBnClickedFictiveId)
ON_BN_CLICKED(IDC_CHECKSUM, &COrvantaDlg::OnBnClickedChecksum)
ON_BN_CLICKED(IDC_SAVE, &COrvantaDlg::OnBnClickedSave)
ON_BN_CLICKED(IDOK, &COrvantaDlg::OnBnClickedOk)
ON_WM_DROPFILES()
END_MESSAGE_MAP()

namespace {
// Adds the program's resources before loading the icon; without an application object the icon is
// loaded through AfxLoadIcon instead.
HICON LoadMainIcon() {
    AfxAddResources(OrvantaResources());
    return AfxGetApp() != nullptr ? AfxGetApp()->LoadIcon(IDR_MAINFRAME)
                                  : AfxLoadIcon(IDR_MAINFRAME);
}
} // namespace

COrvantaDlg::COrvantaDlg(CWnd* pParent)
    : CDialog(IDD_ORVANTA_DIALOG, pParent), m_hIcon(LoadMainIcon()) {
    // Zeroed so that the line and name buffers hold empty C strings until the box is first read.
    std::memset(m_szLine1, 0, sizeof m_szLine1);
    std::memset(m_szLine2, 0, sizeof m_szLine2);
    std::memset(m_szSatName, 0, sizeof m_szSatName);
    m_strTle.Empty();
    m_nFictiveId = 1;
}

void COrvantaDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TLE, m_editTle);
    DDX_Text(pDX, IDC_TLE, m_strTle);
    // With DDV_MaxChars, taking data from the box fails validation past 180 characters.
    DDV_MaxChars(pDX, m_strTle, 180);
    DDX_Text(pDX, IDC_FICTIVE, m_nFictiveId);
    // Taking data accepts fictive numbers from 0 to 999 only.
    DDV_MinMaxInt(pDX, m_nFictiveId, 0, 999);
    DDX_Control(pDX, IDC_LINK_FORMAT, m_linkFormat);
    DDX_Control(pDX, IDC_LINK_HOME, m_linkHome);
}

BOOL COrvantaDlg::OnInitDialog() {
    CDialog::OnInitDialog();

    // GetSystemMenu(FALSE) gives the window's own menu to extend; when it is null, none of the
    // text commands is added.
    if (CMenu* pSysMenu = GetSystemMenu(FALSE)) {
        // The text's own commands, which no button carries.
        CString strCleanUp;
        AfxLoadString(IDS_CLEANUP, strCleanUp);
        pSysMenu->AppendMenu(MF_SEPARATOR);
        pSysMenu->AppendMenu(MF_STRING, IDM_CLEANUP, strCleanUp);
        CString strRealignMenu;
        AfxLoadString(IDS_REALIGN, strRealignMenu);
        pSysMenu->AppendMenu(MF_STRING, IDM_REALIGN, strRealignMenu);
        AppendOmmMenu(*pSysMenu);
        CString strFaultsMenu;
        AfxLoadString(IDS_FAULTS, strFaultsMenu);
        pSysMenu->AppendMenu(MF_STRING, IDM_FAULTS, strFaultsMenu);
        CString strAboutMenu;
        AfxLoadString(IDS_ABOUTBOX, strAboutMenu);
        // The About item and its separator are added only when its string loads non-empty.
        if (!strAboutMenu.IsEmpty()) {
            pSysMenu->AppendMenu(MF_SEPARATOR);
            pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, strAboutMenu);
        }
    }

    // The same icon serves as both the large and the small icon.
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    // A fixed-pitch face keeps the columns of the two lines under each other.
    m_fontTle.DeleteObject();
    m_fontTle.CreateFont(20, 0, 0, 0, FW_MEDIUM, FALSE, FALSE, 0, ANSI_CHARSET, OUT_DEVICE_PRECIS,
                         CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH | FF_SWISS,
                         "Courier New");
    m_editTle.SetFont(&m_fontTle, TRUE);
    // Both element lines whole in view, wherever the caret stands.
    m_editTle.FitFontToColumns(CTleChecker::kLineLength);

    // Hovering a cell of the debug grid tells its column, its field and the faults there.
    if (auto* pDebug = dynamic_cast<CStatic*>(GetDlgItem(IDC_DEBUG))) {
        // The tip is worked out by m_graphic at each hover, so it follows the set currently drawn.
        pDebug->SetToolTipHandler([this](CDC* pDC, CRect rcClient, CPoint point) {
            return m_graphic.GetDebugTip(pDC, rcClient, point);
        });
    }

    // The spin runs from 0 to 99999 and starts at m_nFictiveId.
    if (auto* pSpin = static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_SPIN))) {
        pSpin->SetRange32(0, 99999);
        pSpin->SetPos(m_nFictiveId);
    }

    // Pushes m_strTle and m_nFictiveId into their controls.
    UpdateData(FALSE);

    CString strHelp = "The debug rectangle shows wrong position of each space, comma and dot as "
                      "described in the TLE definition..";
    strHelp += "Bugs are marked with yellow color and can be corrected mostly by adding and "
               "removing spaces or adding two commas etc.";
    strHelp += "The template data of AO91 shows valid positions for each character.These are "
               "very helpful for comparison with edited data.";

    m_linkFormat.SetURL(CString(ORVANTA_FORMAT_URL));
    m_linkHome.SetURL(CString(ORVANTA_HOME_URL));

    SetDlgItemText(IDC_HELPTEXT, strHelp);

    // kTitle is also the base that ShowCaretPosition appends the caret's place to.
    SetWindowText(kTitle);
    NameControlsForScreenReaders();
    // Where the caret stands, while the box has the focus: fixing a column by the arrow
    // keys needs its number.
    m_editTle.SetCaretHandler(
        [this](int nLine, int nColumn, bool bFocus) { ShowCaretPosition(nLine, nColumn, bFocus); });
    // An OMM message pasted whole becomes its TLE; any other text goes in as typed.
    m_editTle.SetPasteHandler(
        [this](const std::string& strText) { return TakeOmm(strText, "Paste"); });

    // Dropped files reach OnDropFiles. A file named before the dialog opened is opened last, after
    // every handler above is in place.
    DragAcceptFiles();
    if (!m_strOpenFile.empty()) {
        OpenFile(m_strOpenFile, "Open");
    }
    return TRUE;
}

void COrvantaDlg::ShowCaretPosition(int nLine, int nColumn, bool bFocus) {
    CString strTitle = kTitle;
    if (bFocus) {
        CString strBox;
        m_editTle.GetWindowText(strBox);
        const std::string strLine = boxwords::CaretLine(
            {strBox.GetString(), static_cast<size_t>(strBox.GetLength())}, nLine);
        CString strWhere;
        strWhere.Format(" - %s, column %d", strLine.c_str(), nColumn);
        strTitle += strWhere;
    }
    SetWindowText(strTitle);
}

void COrvantaDlg::ShowFeedback(const CString& strText) {
    SetDlgItemText(IDC_STATUS, strText);
}

// The tooltip is the path, with the note on a second line when there is one; the lambda holds its
// own copy of strTip.
void COrvantaDlg::ShowSavedFile(const CString& strPath, const CString& strNote) {
    SetDlgItemText(IDC_FILE, "file: " + strPath);
    if (auto* pFile = dynamic_cast<CStatic*>(GetDlgItem(IDC_FILE))) {
        const CString strTip = strNote.IsEmpty() ? strPath : strPath + "\n" + strNote;
        pFile->SetToolTipHandler([strTip](CDC*, CRect, CPoint) { return strTip; });
    }
}

void COrvantaDlg::OnSysCommand(UINT nID, LPARAM lParam) {
    // Windows uses the low four bits of system command IDs itself, so they are masked off before
    // each comparison.
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg dlgAbout;
        dlgAbout.DoModal();
    } else if ((nID & 0xFFF0) == IDM_CLEANUP) {
        CleanUpText();
    } else if ((nID & 0xFFF0) == IDM_REALIGN) {
        RealignColumns();
    } else if ((nID & 0xFFF0) == IDM_FAULTS) {
        OnExplainFaults();
    } else if (!OnOmmCommand(nID & 0xFFF0)) {
        CDialog::OnSysCommand(nID, lParam);
    }
}

HCURSOR COrvantaDlg::OnQueryDragIcon() {
    return m_hIcon;
}

void COrvantaDlg::OnEnChangeTle() {
    // Pulls the box's text into m_strTle and the fictive number into m_nFictiveId before the lines
    // are read.
    UpdateData(TRUE);
    ReadTleLines();
    ShowDashesRead(m_editTle.TakeDashesRead());
    Invalidate(TRUE);
}

void COrvantaDlg::ShowDashesRead(const std::u32string& dashes) {
    // A minus typed as a dash counts as one: the user sees which characters were taken so.
    CString strNames;
    std::u32string named;
    for (const char32_t cp : dashes) {
        const char* pszName = asciitwins::DashName(cp);
        // Code points without a name are skipped, and each one is named only once, so two
        // identical dashes give a single entry.
        if (pszName == nullptr || named.find(cp) != std::u32string::npos) {
            continue;
        }
        named += cp;
        CString strName;
        // At least four hex digits, so code 0x2013 prints as "U+2013".
        strName.Format("%s (U+%04X)", pszName, static_cast<unsigned>(cp));
        strNames += (strNames.IsEmpty() ? "" : ", ") + strName;
    }
    // When no dash was named, the status line is left as it was.
    if (!strNames.IsEmpty()) {
        ShowFeedback("Read as '-': " + strNames);
    }
}
