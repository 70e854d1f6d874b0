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
    const int pos1 = found.line1 + CTleChecker::kChecksumIndex;
    const int pos2 = found.line2 + CTleChecker::kChecksumIndex;

    // No reading of the controls: m_strTle is kept current by the change handler.
    UpdateData(FALSE);
    if (!ReadTleLines()) {
        return false;
    }
    // The digits go where the intake found the element lines, and nowhere else: a name
    // line that begins like a line 1 must not take its place.
    if (m_strTle.str().compare(static_cast<size_t>(found.line1), CTleChecker::kLineLength,
                               m_szLine1) != 0 ||
        m_strTle.str().compare(static_cast<size_t>(found.line2), CTleChecker::kLineLength,
                               m_szLine2) != 0) {
        return false;
    }

    int code1 = -1;
    int code2 = -1;
    if (m_graphic.GetSums(&code1, &code2)) {
        return true;
    }
    m_strTle.SetAt(pos1, static_cast<char>('0' + code1));
    m_strTle.SetAt(pos2, static_cast<char>('0' + code2));

    UpdateData(FALSE);
    ReadTleLines();
    m_bValid = ValidateLines();
    Invalidate(TRUE);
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
