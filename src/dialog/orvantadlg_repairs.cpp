#include "dialog/orvantadlg.h"

#include "rules/tlerepair.h"

#include <cstring>

void COrvantaDlg::FormatFictiveId(int nNumber, char* szNorad) {
    tlerepair::FormatFictiveId(nNumber, szNorad);
}

bool COrvantaDlg::ReplaceNoradId() {
    // A failed exchange has shown its message; the repair goes on with the members.
    UpdateData(TRUE);

    char szNorad[6];
    std::memset(szNorad, 0, sizeof szNorad);
    FormatFictiveId(m_nFictiveId, szNorad);

    const tlerepair::LineStarts found = tlerepair::FindLines(m_strTle);
    tlerepair::ReplaceNoradIdAt(m_strTle, found.line1, szNorad);
    tlerepair::ReplaceNoradIdAt(m_strTle, found.line2, szNorad);

    UpdateData(FALSE);
    ReadTleLines();
    Invalidate(TRUE);
    return true;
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
