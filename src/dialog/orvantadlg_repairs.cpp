#include "dialog/orvantadlg.h"

#include "rules/tlecleanup.h"
#include "rules/tlerealign.h"
#include "rules/tlerepair.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

void COrvantaDlg::ReplaceNoradId() {
    // A failed exchange has shown its message; the repair goes on with the members.
    UpdateData(TRUE);

    char szNorad[6];
    std::memset(szNorad, 0, sizeof szNorad);
    tlerepair::FormatFictiveId(m_nFictiveId, szNorad);

    const tlerepair::LineStarts found = tlerepair::FindLines(m_strTle);
    tlerepair::ReplaceNoradIdAt(m_strTle, found.line1, szNorad);
    tlerepair::ReplaceNoradIdAt(m_strTle, found.line2, szNorad);
    ShowEditedText();
}

void COrvantaDlg::ShowEditedText() {
    UpdateData(FALSE);
    ReadTleLines();
    Invalidate(TRUE);
}

bool COrvantaDlg::RepairCheckSums() {
    const tlerepair::LineStarts found = tlerepair::FindLines(m_strTle);
    if (found.line1 < 0 || found.line2 < 0) {
        return false;
    }
    // No reading of the controls: m_strTle is kept current by the change handler.
    UpdateData(FALSE);
    ReadTleLines();
    const int nLines = CountTleLines();
    if (nLines != 2 && nLines != 3) {
        return false;
    }
    const std::string_view text(m_strTle.GetString(), static_cast<size_t>(m_strTle.GetLength()));
    const auto lineAt = [text](int start) {
        const std::string_view rest = text.substr(static_cast<size_t>(start));
        return std::string(rest.substr(0, rest.find_first_of("\r\n")));
    };
    std::string line1 = lineAt(found.line1);
    std::string line2 = lineAt(found.line2);
    // The digits go where the intake found the element lines, and nowhere else: a name
    // line that begins like a line 1 must not take its place.
    if (line1.compare(0, sizeof m_szLine1 - 1, m_szLine1) != 0 ||
        line2.compare(0, sizeof m_szLine2 - 1, m_szLine2) != 0) {
        return false;
    }

    const size_t given1 = line1.size();
    const size_t given2 = line2.size();
    const tlerepair::SChecksumRepair repair1 = tlerepair::RepairChecksum(line1, 1);
    const tlerepair::SChecksumRepair repair2 = tlerepair::RepairChecksum(line2, 2);
    const auto changed = [](const tlerepair::SChecksumRepair& repair) {
        return repair.outcome == tlerepair::EChecksumRepair::Written ||
               repair.outcome == tlerepair::EChecksumRepair::Appended;
    };
    if (changed(repair1) || changed(repair2)) {
        // Everything outside the two lines stays as it was; line 2 goes first, since line 1
        // may grow by its digit.
        std::string repaired = m_strTle.str();
        repaired.replace(static_cast<size_t>(found.line2), given2, line2);
        repaired.replace(static_cast<size_t>(found.line1), given1, line1);
        m_strTle = CString(repaired.data(), static_cast<int>(repaired.size()));
        UpdateData(FALSE);
        ReadTleLines();
        m_bValid = ValidateLines();
        Invalidate(TRUE);
    }

    std::string reasons;
    for (const tlerepair::SChecksumRepair* repair : {&repair1, &repair2}) {
        if (repair->outcome == tlerepair::EChecksumRepair::Left) {
            reasons += (reasons.empty() ? "" : "; ") + repair->reason;
        }
    }
    if (!reasons.empty()) {
        const std::string message = "The checksum was left as it was: " + reasons + ".";
        AfxMessageBox(message.c_str(), MB_ICONEXCLAMATION);
    }
    return true;
}

bool COrvantaDlg::RealignColumns() {
    // The box's lines as the intake counts them: a final line break adds no line, and the
    // element lines are the last two of two or three.
    const std::string_view text(m_strTle.GetString(), static_cast<size_t>(m_strTle.GetLength()));
    std::vector<std::string_view> lines;
    for (size_t at = 0;;) {
        const size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end == std::string_view::npos ? end : end - at));
        if (end == std::string_view::npos) {
            break;
        }
        at = end + 2;
    }
    if (lines.size() > 2 && lines.back().empty()) {
        lines.pop_back();
    }
    if (lines.size() < 2 || lines.size() > 3) {
        AfxMessageBox(kNoSetMessage, MB_ICONEXCLAMATION);
        return false;
    }
    const size_t first = lines.size() - 2;
    const tlerealign::SResult result = tlerealign::Realign(lines[first], lines[first + 1]);
    if (!result.IsRealigned()) {
        if (result.outcome != tlerealign::EOutcome::AlreadyValid) {
            const std::string message =
                "The columns were left as they were: " + result.reason + ".";
            AfxMessageBox(message.c_str(), MB_ICONEXCLAMATION);
        }
        return false;
    }

    // Everything before the element lines and after them stays as it was.
    const size_t begin = static_cast<size_t>(lines[first].data() - text.data());
    const size_t end =
        static_cast<size_t>(lines[first + 1].data() - text.data()) + lines[first + 1].size();
    const std::string realigned = std::string(text.substr(0, begin)) + result.line1 + "\r\n" +
                                  result.line2 + std::string(text.substr(end));
    m_strTle = CString(realigned.c_str());
    ShowEditedText();
    return true;
}

void COrvantaDlg::CleanUpText() {
    // A failed exchange has shown its message; the clean-up goes on with the members.
    UpdateData(TRUE);
    const std::string cleaned = tlecleanup::CleanUpText(m_strTle.str());
    m_strTle = CString(cleaned.data(), static_cast<int>(cleaned.size()));
    ShowEditedText();
}
