#pragma once

#include "afx/qt/window/wnd.h"

#include <QImage>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Control objects: typed views of a dialog's control widgets.

class CEdit : public CWnd {
public:
    // The number of lines, 1 for an empty box; a text that ends with a line break
    // has one more, empty, line.
    int GetLineCount() const;
    // Copies at most nMaxLength characters of line nIndex into the buffer, without the
    // line break and without a terminating zero; returns the number copied.
    int GetLine(int nIndex, char* lpszBuffer, int nMaxLength) const;
    // Limits what the user can type or paste; text set by the program is not limited.
    void SetLimitText(UINT nMax);
    UINT GetLimitText() const;
    // Selects from nStartChar up to nEndChar; -1 as the end selects to the end.
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
    // Makes the box's font, as this system realises it, small enough that nColumns of its
    // widest characters, the text margins and the caret fit the box's width: the faces that
    // stand in for the ones a template was laid out with run wider. A font that fits stays.
    void FitFontToColumns(int nColumns);
    // The caret's line and column, both from 1; false while the box has not the focus.
    bool GetCaretPosition(int& nLine, int& nColumn) const;
    // Called whenever the caret moves and when the box gains or loses the focus.
    void SetCaretHandler(std::function<void(int nLine, int nColumn, bool bFocus)> handler);
    // The dashes and minus signs that typing or pasting read as '-' since the last call.
    std::u32string TakeDashesRead();
    // Offered each pasted or dropped text whole (UTF-8, before the box's limit cuts it);
    // true when the handler took it, and the box then inserts nothing.
    void SetPasteHandler(std::function<bool(const std::string& strUtf8)> handler);
};

// A static control. Its drawing surface (GetDC) paints into a fresh transparent image
// of the client area; ReleaseDC puts that image over the control's own painting, where
// it stays until the next release or SetOverlayImage.
class CStatic : public CWnd {
public:
    CStatic();
    ~CStatic() override;

    void SetOverlayImage(const QImage& image);
    // Hovering the control shows the handler's text for the point (client coordinates),
    // none when it is empty; the handler may measure text on the surface it is given.
    void SetToolTipHandler(std::function<CString(CDC* pDC, CRect rcClient, CPoint point)> handler);
    // The colour of the control's text; CLR_DEFAULT gives back the system's. (What a
    // Windows dialog decides in WM_CTLCOLORSTATIC, the control keeps here.)
    void SetTextColor(COLORREF crText);

    CDC* GetDC() override;
    int ReleaseDC(CDC* pDC) override;

private:
    QImage m_image;
    std::unique_ptr<CDC> m_pDC;
};

class CButton : public CWnd {};

class CScrollBar : public CWnd {};

// The up-down control. Positions are 32-bit, except that SetPos and GetPos carry the
// 16-bit position of the classic interface (as the callers of that interface expect).
class CSpinButtonCtrl : public CWnd {
public:
    void SetRange32(int nLower, int nUpper);
    void GetRange32(int& nLower, int& nUpper) const;
    int SetPos(int nPos);
    int GetPos() const;
    int SetPos32(int nPos);
    int GetPos32() const;
};

// A menu as a list of items; the system menu of a dialog is one of these, shown as the
// dialog's context menu.
class CMenu {
public:
    struct Item {
        UINT nFlags;
        UINT nID;
        CString strText;
        std::vector<Item> popup; // the items of an MF_POPUP item
    };

    BOOL AppendMenu(UINT nFlags, UINT nIDNewItem = 0, const char* lpszNewItem = nullptr);
    // MF_POPUP: a submenu with the items pPopup holds now.
    BOOL AppendMenu(UINT nFlags, const CMenu* pPopup, const char* lpszNewItem);
    // Checks or unchecks the item of a command, in a submenu too; the state it had before
    // (MF_CHECKED or MF_UNCHECKED), or -1 when no item has the command.
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    const std::vector<Item>& Items() const { return m_items; }

private:
    std::vector<Item> m_items;
};
