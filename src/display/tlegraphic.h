#pragma once

#include "afx/core/gdi.h"
#include "rules/tlechecker.h"
#include "rules/tlemodel.h"

class CDC;

// The diagnostic display of the main dialog. Not a window: a plain object that keeps its
// own copy of the two lines last taken from the text box, computes their checksum digits
// and paints three views onto the surfaces that the dialog hands it on every paint.
//
// The debug view colours every cell as the rules model (CTleModel) marks it: a character
// that stands where the format wants a blank, a point, an exponent sign or the checksum
// digit and is not that character in the pair of its kind, every other error (a field,
// the line number, the catalog number, missing columns, more than 69) in the field pair;
// the template
// view shows a known-good set of AO-91 in the same grid for comparison; the badge shows
// the dialog's verdict. Painters keep nothing between calls: fonts are created, selected
// back and destroyed within each call.
class CTleGraphic {
public:
    CTleGraphic();

    // Replaces both held lines; each is cut to its first 69 characters, the rest of the
    // buffer is zero. The rules model of the whole lines is kept for the debug view.
    void SetLines(const char* line1, const char* line2);

    // Writes the checksum digit of each held line of 69 characters (a line of any other
    // length leaves its output as the caller preset it); true when both lines carry the
    // right digit.
    bool GetSums(int* pCode1, int* pCode2) const;
    // The verdict on the held lines (CheckTle's), from the model that SetLines made: the
    // dialog reads it here rather than diagnose the same lines again.
    bool IsValid() const { return m_model.IsValid(); }

    // Row height for the font selected into the surface: the cell height with the
    // internal leading added once more.
    int GetRowHeight(CDC* pDC) const;

    void DrawDebug(CDC* pDC, CRect rcView) const;
    // What the debug view's cell under a point tells: its line and column, the field there
    // and each fault there in orvanta-check's words. Empty outside the two line rows. The
    // grid is laid out with the fonts measured on pDC, as DrawDebug lays it out.
    CString GetDebugTip(CDC* pDC, CRect rcView, CPoint point) const;
    // The rectangle of a cell of the grids (line 1 or 2, index 0 to 68) as DrawDebug and
    // DrawTemplate lay it out with the fonts measured on pDC.
    CRect GetCellRect(CDC* pDC, CRect rcView, int line, int index) const;
    void DrawTemplate(CDC* pDC, CRect rcView) const;
    void DrawVerdict(CDC* pDC, CRect rcView, bool valid, int textLength) const;

    char m_szLine1[81];
    char m_szLine2[81];
    CTleChecker m_checker;
    // What the debug view marks, made by SetLines from the lines before they were cut.
    CTleModel m_model;
};
