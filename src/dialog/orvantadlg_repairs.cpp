#include "dialog/orvantadlg.h"

#include "display/dialogcommands.h"
#include "rules/tlecleanup.h"
#include "rules/tlefields.h"
#include "rules/tlemodel.h"
#include "rules/tlerealign.h"
#include "rules/tlerepair.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A found line that begins with its number: the repairs write only into such lines, never
// into a name line or a line that another character begins.
bool BeginsLike(std::string_view line, int number) {
    return tlecleanup::ElementLineNumber(line) == number;
}

} // namespace

bool COrvantaDlg::ReplaceNoradId() {
    // A failed exchange has shown its message ("Please enter an integer between 0 and
    // 999."): the number it refused is no number to write.
    if (!UpdateData(TRUE) || m_nFictiveId < 0 || m_nFictiveId > 999) {
        ShowFeedback("Fictive Norad ID: nothing changed: the number box wants a number from 0 "
                     "to 999");
        return false;
    }

    char szNorad[6];
    std::memset(szNorad, 0, sizeof szNorad);
    tlerepair::FormatFictiveId(m_nFictiveId, szNorad);

    CString strWords = "Fictive Norad ID: ";
    if (!m_set.IsSet()) {
        strWords += "the box holds no set";
    } else {
        // Both lines' places first: the text does not change length.
        const std::string_view text = TleText();
        const std::string_view line1 = tleset::TextOf(text, m_set.line1);
        const std::string_view line2 = tleset::TextOf(text, m_set.line2);
        std::string replaced(text);
        const bool bLine1 = BeginsLike(line1, 1) &&
                            tlerepair::ReplaceNoradIdAt(replaced, m_set.line1.begin, szNorad);
        const bool bLine2 = BeginsLike(line2, 2) &&
                            tlerepair::ReplaceNoradIdAt(replaced, m_set.line2.begin, szNorad);
        m_strTle = CString(replaced.data(), static_cast<int>(replaced.size()));
        strWords += CString(szNorad) + (bLine1 && bLine2 ? " in both lines"
                                        : bLine1         ? " in line 1 only"
                                        : bLine2         ? " in line 2 only"
                                                         : " in neither line");
    }
    ShowEditedText();
    ShowFeedback(strWords);
    return true;
}

void COrvantaDlg::ShowEditedText() {
    UpdateData(FALSE);
    ReadTleLines();
    Invalidate(TRUE);
}

bool COrvantaDlg::WriteCheckSums(CString& strWords, CString& strLeft) {
    if (!m_set.IsSet()) {
        strWords = "the box holds no set";
        return false;
    }
    const std::string_view text = TleText();
    std::string lines[2];
    tlerepair::SChecksumRepair repairs[2];
    CString strChanges;
    for (int n = 1; n <= 2; ++n) {
        std::string& line = lines[n - 1];
        line = tleset::TextOf(text, m_set.Line(n));
        const std::string given = line;
        tlerepair::SChecksumRepair& repair = repairs[n - 1];
        if (!BeginsLike(line, n)) {
            repair.outcome = tlerepair::EChecksumRepair::Left;
            repair.reason =
                "line " + std::to_string(n) + " does not begin with \"" + std::to_string(n) + " \"";
        } else {
            repair = tlerepair::RepairChecksum(line, n);
        }
        CString strChange;
        switch (repair.outcome) {
        case tlerepair::EChecksumRepair::Written:
            strChange.Format("line %d, column 69: %c to %c", n,
                             static_cast<unsigned char>(given[68]) >= 0x20 ? given[68] : '?',
                             line[68]);
            break;
        case tlerepair::EChecksumRepair::Appended:
            strChange.Format("line %d, column 69: %c added", n, line[68]);
            break;
        case tlerepair::EChecksumRepair::Left:
            strLeft += CString(strLeft.IsEmpty() ? "" : "; ") + repair.reason.c_str();
            break;
        case tlerepair::EChecksumRepair::Kept:
            break;
        }
        if (!strChange.IsEmpty()) {
            strChanges += CString(strChanges.IsEmpty() ? "" : "; ") + strChange;
        }
    }
    if (!strChanges.IsEmpty()) {
        // Everything outside the two lines stays as it was; line 2 goes first, since line 1
        // may grow by its digit.
        std::string repaired(text);
        repaired.replace(m_set.line2.begin, m_set.line2.length, lines[1]);
        repaired.replace(m_set.line1.begin, m_set.line1.length, lines[0]);
        m_strTle = CString(repaired.data(), static_cast<int>(repaired.size()));
    }
    strWords = strChanges;
    if (!strLeft.IsEmpty()) {
        strWords += CString(strWords.IsEmpty() ? "" : "; ") + strLeft;
    }
    if (strWords.IsEmpty()) {
        strWords = "both checksum digits are right";
    }
    return !strChanges.IsEmpty();
}

bool COrvantaDlg::RepairCheckSums() {
    // No reading of the controls: m_strTle is kept current by the change handler.
    UpdateData(FALSE);
    ReadTleLines();
    CString strWords;
    CString strLeft;
    if (WriteCheckSums(strWords, strLeft)) {
        ShowEditedText();
    }
    ShowFeedback("Check Sum: " + strWords);
    if (!strLeft.IsEmpty()) {
        const CString strMessage = "The checksum was left as it was: " + strLeft + ".";
        AfxMessageBox(strMessage.GetString(), MB_ICONEXCLAMATION);
    }
    return m_set.IsSet();
}

bool COrvantaDlg::RealignColumns() {
    if (!m_set.IsSet()) {
        AfxMessageBox(kNoSetMessage, MB_ICONEXCLAMATION);
        ShowFeedback("Realign columns: the box holds no set");
        return false;
    }
    const std::string_view text = TleText();
    const tlerealign::SResult result = tlerealign::Realign(
        tleset::TextOf(text, m_set.line1), tleset::TextOf(text, m_set.line2), kDialogCommands);
    if (!result.IsRealigned()) {
        if (result.outcome == tlerealign::EOutcome::AlreadyValid) {
            ShowFeedback("Realign columns: the set is valid; nothing to move");
        } else {
            const std::string message =
                "The columns were left as they were: " + result.reason + ".";
            ShowFeedback(("Realign columns: left as they were: " + result.reason).c_str());
            AfxMessageBox(message.c_str(), MB_ICONEXCLAMATION);
        }
        return false;
    }

    // Everything before the element lines and after them stays as it was.
    const size_t begin = m_set.line1.begin;
    const size_t end = m_set.line2.begin + m_set.line2.length;
    const std::string realigned = std::string(text.substr(0, begin)) + result.line1 + "\r\n" +
                                  result.line2 + std::string(text.substr(end));
    m_strTle = CString(realigned.c_str());
    ShowEditedText();
    // A checksum digit still wrong or missing is Check Sum's to write.
    const std::string still =
        result.outcome == tlerealign::EOutcome::RealignedButChecksum ? "; " + result.reason : "";
    ShowFeedback(
        ("Realign columns: the fields of both lines stand at their columns" + still).c_str());
    return true;
}

namespace {

// What the clean-up changed, told by comparing the text before and after it: the clean-up
// keeps every line's place and length up to its trimmed end, and drops lines only at the end.
CString CleanUpWords(std::string_view before, std::string_view after) {
    int nBlanked = 0;
    int nDashes = 0;
    int nTrimmed = 0;
    const std::vector<tleset::SLine> linesBefore = tleset::Lines(before);
    const std::vector<tleset::SLine> linesAfter = tleset::Lines(after);
    for (size_t k = 0; k < linesAfter.size() && k < linesBefore.size(); ++k) {
        const std::string_view was = tleset::TextOf(before, linesBefore[k]);
        const std::string_view now = tleset::TextOf(after, linesAfter[k]);
        for (size_t i = 0; i < now.size(); ++i) {
            nBlanked += tlefields::IsHighByte(was[i]) && now[i] == ' ' ? 1 : 0;
            nDashes += was[i] != '-' && now[i] == '-' ? 1 : 0;
        }
        nTrimmed += static_cast<int>(was.size() - now.size());
    }
    const int nDropped = static_cast<int>(linesBefore.size() - linesAfter.size());
    CString strWords;
    auto add = [&strWords](int n, const char* pszOne, const char* pszMany) {
        if (n > 0) {
            CString str;
            str.Format("%d %s", n, n == 1 ? pszOne : pszMany);
            strWords += (strWords.IsEmpty() ? "" : ", ") + str;
        }
    };
    add(nDashes, "dash became '-'", "dashes became '-'");
    add(nBlanked, "byte from 0x80 up became a blank", "bytes from 0x80 up became blanks");
    add(nTrimmed, "blank at a line's end removed", "blanks at line ends removed");
    add(nDropped, "empty line at the end removed", "empty lines at the end removed");
    return strWords.IsEmpty() ? CString("nothing to clean up") : strWords;
}

} // namespace

void COrvantaDlg::CleanUpText() {
    // A failed exchange has shown its message; the clean-up goes on with the members.
    UpdateData(TRUE);
    const std::string before(TleText());
    const std::string cleaned = tlecleanup::CleanUpText(before);
    m_strTle = CString(cleaned.data(), static_cast<int>(cleaned.size()));
    ShowEditedText();
    ShowFeedback("Clean up text: " + CleanUpWords(before, cleaned));
}
