/*
 * Holds the program's resources as constant C++ tables instead of a compiled resource script:
 * three dialog templates built from arrays of item rows, the menu and command strings, and one
 * icon made of three XPM images. The dialogs, strings and icons are collected into a single table
 * that OrvantaResources hands out. Every table lives at namespace scope and nothing changes at run
 * time. To add a control, add its number to resource.h and a row to the matching item array; the
 * counts follow from the arrays by themselves.
 */
#include "orvanta_rc.h"

#include "resource.h"

#include "mainframe16.xpm"
#include "mainframe32.xpm"
#include "mainframe48.xpm"

#include <iterator>

namespace {

// Labels are left-aligned, and each one starts a new group with WS_GROUP, which keeps arrow-key
// movement inside one group from running on into the next control.
constexpr DWORD kText = SS_LEFT | WS_GROUP;
// Plain push buttons that Tab can reach; only OK and Close add BS_DEFPUSHBUTTON, so Enter presses
// them.
constexpr DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;
// A link label takes the focus by Tab and opens with Enter or Space.
constexpr DWORD kLink = SS_LEFT | SS_NOTIFY | WS_TABSTOP;
// Short aliases for the control kinds, which keep each item row readable on one line.
constexpr AfxControlKind kStatic = AfxControlKind::Static;
constexpr AfxControlKind kButton = AfxControlKind::Button;
constexpr AfxControlKind kEdit = AfxControlKind::Edit;

// IDD_ABOUTBOX: English (United States).
const DLGITEMTEMPLATE kAboutItems[] = {
    {-1, nullptr, kStatic, "", 11, 17, 20, 20, SS_ICON, 0, IDR_MAINFRAME},
    {-1, nullptr, kStatic, "Orvanta Version 1.0", 40, 10, 119, 8, SS_NOPREFIX | kText},
    {-1, nullptr, kStatic, "Velmor sat software", 40, 25, 119, 8, kText},
    {IDOK, "IDOK", kButton, "OK", 178, 7, 50, 16, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
};

// The item count is taken from sizeof of the array at compile time, so adding or removing a row in
// kAboutItems needs no other edit. The same holds for kFaultsBox and kMainDialog.
const DLGTEMPLATE kAboutBox = {
    IDD_ABOUTBOX,
    0,
    0,
    235,
    55,
    "MS Shell Dlg",
    8,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    0,
    "About Orvanta",
    kAboutItems,
    static_cast<int>(sizeof kAboutItems / sizeof kAboutItems[0]),
};

// IDD_FAULTS: every fault of the set in words, to read, select and copy.
const DLGITEMTEMPLATE kFaultsItems[] = {
    {IDC_FAULTS_TEXT, "IDC_FAULTS_TEXT", kEdit, "", 7, 7, 426, 166,
     ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL | ES_AUTOVSCROLL | WS_VSCROLL | WS_HSCROLL |
         WS_BORDER | WS_TABSTOP},
    {IDCANCEL, "IDCANCEL", kButton, "Close", 383, 179, 50, 14,
     BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
};

// Of the two buttons, only Close is placed here; as IDCANCEL it also answers Escape and the
// caption's close box.
const DLGTEMPLATE kFaultsBox = {
    IDD_FAULTS,
    0,
    0,
    440,
    200,
    "MS Shell Dlg",
    8,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    0,
    "Faults",
    kFaultsItems,
    static_cast<int>(sizeof kFaultsItems / sizeof kFaultsItems[0]),
};

// IDD_ORVANTA_DIALOG: English (United States). The order is the tab order; the spin
// takes the control before it as its buddy.
const DLGITEMTEMPLATE kMainItems[] = {
    {IDOK, "IDOK", kButton, "&OK", 574, 267, 50, 16, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {-1, nullptr, kStatic, "  Tle ", 11, 21, 16, 8, kText},
    {IDC_TLE, "IDC_TLE", kEdit, "", 37, 7, 494, 48,
     ES_MULTILINE | ES_AUTOHSCROLL | ES_WANTRETURN | WS_BORDER | WS_TABSTOP},
    {-1, nullptr, kStatic, "Sums:", 539, 7, 20, 8, kText},
    {IDC_SUM1, "IDC_SUM1", kStatic, ".", 541, 26, 17, 8, kText},
    {IDC_SUM2, "IDC_SUM2", kStatic, ".", 541, 41, 19, 8, kText},
    {IDC_VERDICT, "IDC_VERDICT", kStatic, ".", 571, 20, 51, 20, kText},
    {IDC_DEBUG, "IDC_DEBUG", kStatic, ".", 7, 75, 617, 55, kText},
    {IDC_TEMPLATE, "IDC_TEMPLATE", kStatic, ".", 7, 149, 617, 53, kText},
    {-1, nullptr, kStatic, "Fictive NoradID: ", 107, 272, 55, 8, kText},
    {IDC_FICTIVE, "IDC_FICTIVE", kEdit, "", 163, 269, 40, 14,
     ES_AUTOHSCROLL | ES_NUMBER | WS_BORDER | WS_TABSTOP, WS_EX_RIGHT},
    // The position shows without digit grouping, so that what the box shows reads back
    // as the same number.
    {IDC_SPIN, "IDC_SPIN", AfxControlKind::UpDown, "", 207, 269, 11, 14,
     UDS_SETBUDDYINT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_NOTHOUSANDS},
    {IDC_CLIPBOARD, "IDC_CLIPBOARD", kButton, "Clip&board", 7, 269, 50, 14, kPush},
    {IDC_FICTIVE_ID, "IDC_FICTIVE_ID", kButton, "&Fictive Norad ID", 230, 269, 60, 14, kPush},
    {IDC_CHECKSUM, "IDC_CHECKSUM", kButton, "Chec&k Sum", 310, 269, 60, 14, kPush},
    {IDC_SAVE, "IDC_SAVE", kButton, "&Save TLE", 390, 269, 60, 14, kPush},
    {IDC_HELPTEXT, "IDC_HELPTEXT", kStatic, "-", 7, 210, 617, 18, kText},
    {IDC_LINK_FORMAT, "IDC_LINK_FORMAT", kStatic, ORVANTA_FORMAT_URL, 415, 230, 206, 8, kLink},
    {-1, nullptr, kStatic, "98000 + editBox", 160, 257, 54, 8, kText},
    {-1, nullptr, kStatic,
     "TLE data with debug info. Each error is marked by yellow color. Positions 69 holds the "
     "Check Sum.",
     8, 63, 616, 8, kText},
    {-1, nullptr, kStatic, "Template - valid TLE data of AO-91:", 7, 137, 131, 8, kText},
    {IDC_FILE, "IDC_FILE", kStatic, "-", 455, 271, 106, 8, kText | SS_NOPREFIX | SS_PATHELLIPSIS},
    {IDC_LINK_HOME, "IDC_LINK_HOME", kStatic, ORVANTA_HOME_URL, 415, 245, 115, 8, kLink},
    {-1, nullptr, kStatic, "TLE Date:", 10, 235, 32, 8, kText},
    {IDC_DATE, "IDC_DATE", kStatic, "-", 54, 235, 98, 8, kText},
    // The orbit in words, in the free room of the date's row, up to the links.
    {IDC_ORBIT, "IDC_ORBIT", kStatic, "", 156, 235, 255, 8, kText | SS_NOPREFIX | SS_ENDELLIPSIS},
    // The status line under the buttons: what the last repair or save did.
    {IDC_STATUS, "IDC_STATUS", kStatic, "", 7, 290, 617, 8, kText | SS_NOPREFIX | SS_ENDELLIPSIS},
};

// This is the only template with WS_VISIBLE and WS_EX_APPWINDOW, so it shows as soon as it is
// created and gets its own taskbar button. The About and Faults boxes stay hidden until they are
// shown.
const DLGTEMPLATE kMainDialog = {
    IDD_ORVANTA_DIALOG,
    0,
    0,
    631,
    302,
    "MS Shell Dlg",
    8,
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    WS_EX_APPWINDOW,
    "Orvanta",
    kMainItems,
    static_cast<int>(sizeof kMainItems / sizeof kMainItems[0]),
};

// The entries are not sorted by number; each template carries its own IDD_ number as its first
// field.
const DLGTEMPLATE* const kDialogs[] = {&kAboutBox, &kMainDialog, &kFaultsBox};

// In these menu texts, '&' marks the mnemonic letter, and the text after the tab in the faults
// entry is shown right-aligned as its shortcut.
const AFX_STRING_RESOURCE kStrings[] = {
    {IDS_ABOUTBOX, "&About Orvanta..."}, {IDS_REALIGN, "&Realign columns"},
    {IDS_CLEANUP, "Clean &up text"},     {IDS_COPY_OMM, "Copy as &OMM"},
    {IDS_FAULTS, "&Explain faults\tF1"},
};

// The images run from the largest to the smallest. The count of 3 in kIcons has to match the
// length of this array, so adding or dropping an image means changing that count as well.
const char* const* const kMainframeImages[] = {mainframe48_xpm, mainframe32_xpm, mainframe16_xpm};
const AFX_ICON_RESOURCE kIcons[] = {
    {IDR_MAINFRAME, kMainframeImages, 3},
};

// Each count comes from std::size, so the table stays in step with its arrays.
const AFX_RESOURCE_TABLE kTable = {
    kDialogs, static_cast<int>(std::size(kDialogs)),
    kStrings, static_cast<int>(std::size(kStrings)),
    kIcons,   static_cast<int>(std::size(kIcons)),
};

} // namespace

// Returns the address of a namespace-scope constant, which stays valid for the whole run; callers
// must neither free it nor change it.
const AFX_RESOURCE_TABLE* OrvantaResources() {
    return &kTable;
}
