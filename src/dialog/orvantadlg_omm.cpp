// OMM in the dialog: a message on the clipboard or pasted into the box becomes its TLE; the
// box's set goes onto the clipboard as OMM.
#include "dialog/orvantadlg.h"

#include "afx/core/cp1252.h"
#include "elements/ommwriter.h"
#include "elements/tleconversion.h"
#include "omm/ommread.h"
#include "orbit/orbitsummary.h"
#include "resource.h"
#include "rules/tleelements.h"

#include <chrono>

namespace {

// The profile entry where CopyAsOmm stores the chosen encoding's name and RememberedEncoding reads
// it back on the next showing of the system menu.
constexpr const char* kProfileSection = "Setup";
constexpr const char* kProfileEncoding = "OmmEncoding";

// One row per encoding ties a system menu command ID to its encoding and to the name shown in the
// menu and on the status line. AppendOmmMenu, OnOmmCommand and CopyAsOmm all walk this one table,
// so an encoding added here reaches all three.
struct SOmmCommand {
    UINT nID;
    EOmmEncoding encoding;
    const char* pszName;
};
constexpr SOmmCommand kOmmCommands[] = {
    {IDM_OMM_KVN, EOmmEncoding::Kvn, "KVN"},
    {IDM_OMM_XML, EOmmEncoding::Xml, "XML"},
    {IDM_OMM_JSON, EOmmEncoding::Json, "JSON"},
    {IDM_OMM_CSV, EOmmEncoding::Csv, "CSV"},
};

// The encoding "Copy as OMM" chose last, KVN until one was chosen.
EOmmEncoding RememberedEncoding() {
    // KVN is the starting value; FromName may replace it with the encoding of the stored name, and
    // "kvn" is what the profile gives when nothing is stored.
    EOmmEncoding encoding = EOmmEncoding::Kvn;
    if (CWinApp* pApp = AfxGetApp()) {
        const CString strName = pApp->GetProfileString(kProfileSection, kProfileEncoding, "kvn");
        ommwriter::FromName(strName.GetString(), encoding);
    }
    return encoding;
}

// Labels the format that Detect found on the reading side, which is a different type from the
// writing side's EOmmEncoding; a value outside the four cases gives an empty label.
const char* EncodingName(EOmmFormat format) {
    switch (format) {
    case EOmmFormat::Kvn:
        return "KVN";
    case EOmmFormat::Xml:
        return "XML";
    case EOmmFormat::Json:
        return "JSON";
    case EOmmFormat::Csv:
        return "CSV";
    }
    return "";
}

// The first error of a message that gives no set to convert, in words.
std::string FirstError(const SOmmFile& file) {
    const auto words = [](const SOmmDiagnostic& d) {
        return (d.keyword.empty() ? "" : d.keyword + " ") + d.message + " (line " +
               std::to_string(d.line) + ")";
    };
    // Errors inside the sets are looked for before the file's own, so a set's first error is the
    // one named.
    for (const SOmmSet& set : file.sets) {
        for (const SOmmDiagnostic& d : set.diagnostics) {
            if (d.severity == EOmmSeverity::Error) {
                return words(d);
            }
        }
    }
    for (const SOmmDiagnostic& d : file.diagnostics) {
        if (d.severity == EOmmSeverity::Error) {
            return words(d);
        }
    }
    return "it holds no set";
}

} // namespace

// The item that matches the remembered encoding is shown checked, so the menu opens with the last
// choice marked.
void COrvantaDlg::AppendOmmMenu(CMenu& sysMenu) {
    CMenu omm;
    const EOmmEncoding remembered = RememberedEncoding();
    for (const SOmmCommand& c : kOmmCommands) {
        omm.AppendMenu(MF_STRING | (c.encoding == remembered ? MF_CHECKED : MF_UNCHECKED), c.nID,
                       c.pszName);
    }
    CString strCopy;
    AfxLoadString(IDS_COPY_OMM, strCopy);
    sysMenu.AppendMenu(MF_POPUP, &omm, strCopy);
}

// True whenever nID belongs to the table, even when the copy itself fails, so the caller knows the
// command was handled.
bool COrvantaDlg::OnOmmCommand(UINT nID) {
    for (const SOmmCommand& c : kOmmCommands) {
        if (c.nID == nID) {
            CopyAsOmm(c.encoding);
            return true;
        }
    }
    return false;
}

bool COrvantaDlg::CopyAsOmm(EOmmEncoding encoding) {
    const char* pszName = ommwriter::Name(encoding);
    // The choice stays for the next run, whatever the box holds now.
    if (CWinApp* pApp = AfxGetApp()) {
        pApp->WriteProfileString(kProfileSection, kProfileEncoding, pszName);
    }
    // The check marks follow the new choice, so exactly one encoding in the table is checked.
    if (CMenu* pSysMenu = GetSystemMenu(FALSE)) {
        for (const SOmmCommand& c : kOmmCommands) {
            pSysMenu->CheckMenuItem(c.nID, c.encoding == encoding ? MF_CHECKED : MF_UNCHECKED);
        }
    }
    CString strWhat = "Copy as OMM: ";
    // m_bValid is the last intake's verdict; m_set then tells an invalid set apart from an empty
    // box.
    if (!m_bValid) {
        ShowFeedback(strWhat + (m_set.IsSet() ? "the set is INVALID; nothing copied"
                                              : "the box holds no set; nothing copied"));
        return false;
    }
    SElements elements;
    if (!tleelements::Read(m_szLine1, m_szLine2, elements)) {
        ShowFeedback(strWhat + "the set's fields do not read as numbers; nothing copied");
        return false;
    }
    elements.strName = cp1252::ToUtf8(std::string_view(m_szSatName));
    SOmmHeader header;
    // The creation date is cut at the first '.', which drops the fraction of a second; without a
    // '.', find gives npos and the whole text stays.
    const std::int64_t now = m_fnNow ? m_fnNow() : orbitline::Now();
    const std::string iso = orbitsummary::IsoTime(now);
    header.strCreationDate = iso.substr(0, iso.find('.'));
    AfxSetClipboardTextUtf8(ommwriter::Document(elements, encoding, header));
    for (const SOmmCommand& c : kOmmCommands) {
        if (c.encoding == encoding) {
            strWhat += CString("the set is on the clipboard as OMM in ") + c.pszName;
        }
    }
    ShowFeedback(strWhat);
    return true;
}

// False only when no OMM format is detected. A message that converts to nothing still returns
// true, so the clipboard button and TakeText do not go on to read it as TLE text.
bool COrvantaDlg::TakeOmm(const std::string& strUtf8, const char* pszCommand) {
    const std::optional<EOmmFormat> format = ommread::Detect(strUtf8);
    if (!format) {
        return false;
    }
    // The source name is always "clipboard", whatever pszCommand names.
    const SOmmFile file = ommread::Read(strUtf8, "clipboard", *format);
    const CString strWhat = CString(pszCommand) + ": OMM (" + EncodingName(*format) + ")";
    const SOmmSet* pSet = nullptr;
    // The first set without errors is converted; sets with errors before it and every set after it
    // are passed over.
    for (const SOmmSet& set : file.sets) {
        if (!set.HasErrors()) {
            pSet = &set;
            break;
        }
    }
    if (pSet == nullptr) {
        ShowFeedback(strWhat + " not converted: " + FirstError(file).c_str());
        return true;
    }
    // A number a TLE cannot hold takes the Fictive Norad ID box's, as the button would: the
    // box's number as it stands now (the exchange also takes the box's old text, which the
    // TLE then replaces).
    UpdateData(TRUE);
    tlewriter::SOptions options;
    // Brings any number into 0 to 999: -3 gives (-3 + 1000) % 1000 = 997, and 1234 gives 234.
    options.nFictiveId = (m_nFictiveId % 1000 + 1000) % 1000;
    tlewriter::STle tle;
    if (!tlewriter::Write(pSet->elements, options, tle)) {
        ShowFeedback(strWhat + " not converted: " + tle.strError.c_str());
        return true;
    }
    // The TLE, not the message, meets the box's limit: a long name is cut to fit.
    const int nLimit = static_cast<int>(m_editTle.GetLimitText());
    std::string name = cp1252::FromUtf8(tle.strName);
    // Two element lines plus the two characters of the line break between them; the name costs two
    // more for its own break. With lines of 69 that is 140, so a limit of 160 leaves a name of 18.
    const std::size_t lines = tle.strLine1.size() + tle.strLine2.size() + 2;
    if (!name.empty() && lines + 2 + name.size() > static_cast<std::size_t>(nLimit)) {
        name.resize(static_cast<std::size_t>(nLimit) - lines - 2);
    }
    const std::string text =
        (name.empty() ? std::string() : name + "\r\n") + tle.strLine1 + "\r\n" + tle.strLine2;
    m_strTle = CString(text.data(), static_cast<int>(text.size()));
    ShowEditedText();

    CString strWords = strWhat + " converted to a TLE";
    // Only the first convertible set reaches the box; the count tells the user that others were
    // passed over.
    if (file.sets.size() > 1) {
        strWords += (", the first of " + std::to_string(file.sets.size()) + " sets").c_str();
    }
    for (const std::string& note : tle.notes) {
        strWords += ("; " + note).c_str();
        // A note about a fictive number is tied to the box whose number supplied it.
        if (tle.bFictive && note.find("fictive") != std::string::npos) {
            strWords += " (the Fictive Norad ID box)";
        }
    }
    if (const std::string rounding = tleconversion::RoundingWords(tle, pSet->elements);
        !rounding.empty()) {
        strWords += ("; " + rounding).c_str();
    }
    ShowFeedback(strWords);
    return true;
}
