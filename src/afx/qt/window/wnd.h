#pragma once

#include "afx/core/cstring.h"
#include "afx/core/gdi.h"
#include "afx/qt/window/cmdtarget.h"

#include <QPointer>
#include <QWidget>

class CDC;
class CFont;
class CDialog;

// A window object: a view of one Qt widget (its "window"), which it does not own.
// Control objects of a dialog are attached to the dialog's widgets; the dialog detaches
// them when its window goes, and the widget pointer also clears itself then.
class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    ~CWnd() override;

    // Binds this object to a widget; false when it is bound already.
    bool Attach(QWidget* pWidget, int nID = 0);
    QWidget* Detach();
    QWidget* GetSafeHwnd() const { return m_pWidget.data(); }
    int GetDlgCtrlID() const { return m_nID; }

    // Attaches this object to the dialog's control nID in place of the dialog's own
    // object for it, so that GetDlgItem gives this object from then on.
    bool SubclassDlgItem(int nID, CWnd* pParent);

    virtual void SetWindowText(const char* lpszString);
    virtual void GetWindowText(CString& rString) const;

    // What a screen reader says of the window: its name and a description. A static text
    // with a name of its own describes itself by its text, whenever that changes.
    void SetAccessibleName(const char* lpszName);
    void SetAccessibleDescription(const char* lpszDescription);

    // The dialog's control of that number, or nullptr.
    CWnd* GetDlgItem(int nID) const;
    void SetDlgItemText(int nID, const char* lpszString);
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
    int GetDlgItemText(int nID, CString& rString) const;

    // Schedules a repaint; bErase is accepted for the callers' sake, since every Qt
    // repaint starts from the background.
    virtual void Invalidate(BOOL bErase = TRUE);
    // Repaints what is invalid now, before returning.
    virtual void UpdateWindow();

    void GetClientRect(CRect* lpRect) const;
    CWnd* SetFocus();
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    void SetIcon(HICON hIcon, BOOL bBigIcon);
    // Files and text dropped on the window come as WM_DROPFILES (only a dialog's window
    // delivers them).
    void DragAcceptFiles(BOOL bAccept = TRUE);

    // A drawing surface for the client area, and its release. The base window has none;
    // the display statics provide theirs.
    virtual CDC* GetDC();
    virtual int ReleaseDC(CDC* pDC);

    // Sends a message through the message map; what no handler takes gets the default
    // processing.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // Handlers with default processing, for derived classes to call.
    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnPaint();
    void OnClose();
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);

protected:
    // Runs when SubclassDlgItem has attached this object, before anything else uses it.
    virtual void PreSubclassWindow() {}
    virtual LRESULT DefWindowProc(const AfxMessage& msg);
    // The child window of that number; only dialogs have children here.
    virtual CWnd* FindChild(int nID) const;
    // A control object has taken over the child nID.
    virtual void OnChildSubclassed(int nID, CWnd* pNew);

private:
    QPointer<QWidget> m_pWidget;
    int m_nID = 0;
};

// A colour of the desktop's palette: the dialogs' face, their text, a link.
COLORREF GetSysColor(int nIndex);

// The widget's control number, or 0 for a widget that is not a control.
int AfxWidgetID(const QWidget* pWidget);
void AfxSetWidgetID(QWidget* pWidget, int nID);
