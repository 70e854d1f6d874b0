#include "dialog/orvantadlg.h"

#include "dialog/boxwords.h"
#include "dialog/faultsdlg.h"
#include "dialog/faultwords.h"
#include "resource.h"

#include <iterator>

// The dialog for whoever cannot see its colours or reach its tooltips: every control's name
// and description for screen readers, the displays described in words, and the Faults
// window that lists every fault.

namespace {

struct SControlWords {
    int nID;
    const char* name;        // nullptr: the control's own text names it
    const char* description; // nullptr: a static's text describes it, as it changes
};

constexpr SControlWords kControlWords[] = {
    {IDC_TLE, "TLE set",
     "Two element lines, with or without a name line before them. Enter breaks the line; F1 "
     "lists the faults"},
    {IDC_SUM1, "Checksum digit of line 1", nullptr},
    {IDC_SUM2, "Checksum digit of line 2", nullptr},
    {IDC_VERDICT, "Verdict", ""},
    {IDC_DEBUG, "Debug grid", ""},
    {IDC_TEMPLATE, "Template",
     "A valid set of AO-91 in the same grid, for comparison: 1 43017U 17073E 18004.50934508 "
     ".00000557 00000-0 48727-4 0 9999, 2 43017 97.6961 302.6011 0262055 84.4275 278.6759 "
     "14.77823083 6933"},
    {IDC_FICTIVE, "Fictive Norad ID number",
     "0 to 999; Fictive Norad ID puts 98000 plus it into both lines. Enter applies it"},
    {IDC_SPIN, "Fictive Norad ID number up or down", ""},
    {IDC_CLIPBOARD, nullptr, "Replaces the box's text with the clipboard's"},
    {IDC_FICTIVE_ID, nullptr,
     "Puts 98000 plus the number into the catalog number of both lines and writes their "
     "checksum digits"},
    {IDC_CHECKSUM, nullptr, "Writes the right checksum digit into column 69 of both lines"},
    {IDC_SAVE, nullptr, "Writes the set under the name LAUNCH into launch.txt"},
    {IDC_LINK_FORMAT, nullptr, "The TLE format's documentation, opened in the web browser"},
    {IDC_LINK_HOME, nullptr, "The maker's page, opened in the web browser"},
    {IDC_DATE, "TLE date", nullptr},
    {IDC_ORBIT, "Orbit", nullptr},
    {IDC_FILE, "Saved file", nullptr},
    {IDC_STATUS, "Status", nullptr},
};

} // namespace

void COrvantaDlg::NameControlsForScreenReaders() {
    for (const SControlWords& words : kControlWords) {
        CWnd* pControl = GetDlgItem(words.nID);
        if (pControl == nullptr) {
            continue;
        }
        if (words.name != nullptr) {
            pControl->SetAccessibleName(words.name);
        }
        if (words.description != nullptr) {
            pControl->SetAccessibleDescription(words.description);
        }
    }
    DescribeDisplays();
}

void COrvantaDlg::DescribeDisplays() {
    // What the badge and the grid show in colour, in words.
    if (CWnd* pVerdict = GetDlgItem(IDC_VERDICT)) {
        pVerdict->SetAccessibleDescription(m_strTle.GetLength() <= 2 ? "no set yet"
                                           : m_bValid                ? "VALID"
                                                                     : "INVALID");
    }
    if (CWnd* pDebug = GetDlgItem(IDC_DEBUG)) {
        const std::string words = m_set.IsSet() ? faultwords::Summary(m_graphic.m_model)
                                                : boxwords::Waiting(TleText(), m_set);
        pDebug->SetAccessibleDescription(words.c_str());
    }
}

void COrvantaDlg::OnExplainFaults() {
    // A box that holds no set has no faults of a set, only what it waits for.
    const std::string faults = m_set.IsSet() ? faultwords::List(m_graphic.m_model)
                                             : boxwords::Waiting(TleText(), m_set) + "\n";
    CFaultsDlg dlgFaults(faults.c_str(), this);
    dlgFaults.DoModal();
}
