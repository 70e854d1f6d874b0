#pragma once

#include "afx/qt/window/controls.h"
#include "afx/qt/window/resources.h"
#include "afx/qt/window/widgets.h"
#include "afx/qt/window/wnd.h"

#include <map>
#include <memory>
#include <vector>

class CDataExchange;
class CAfxDialogWidget;

// A modal dialog built from a dialog template. DoModal creates the window and its
// controls, runs OnInitDialog, centres the window (over its owner, or in the screen's
// work area) and runs until EndDialog. OK runs the reading exchange and ends only when
// it succeeds; Cancel (Escape, the close box, Close in the system menu) ends at once.
//
// Painting: Invalidate on the dialog schedules one WM_PAINT, delivered from the event
// loop once the queued work is done (and once when the window first shows). So OnPaint
// runs outside Qt's own painting and may repaint controls synchronously.
class CDialog : public CWnd, private CAfxControlSite {
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    virtual INT_PTR DoModal();
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    // Sees a key before the control that has the focus does (WM_KEYDOWN, the virtual key
    // in wParam, the control in hwnd); TRUE takes it from the control.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    void EndDialog(int nResult);

    // The exchange between controls and members, with its validations. A failure shows
    // the message, puts the focus on the control and returns FALSE.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    bool IsInDataExchange() const { return m_nExchangeDepth > 0; }

    // The window's system menu (shown as its context menu). bRevert is accepted for the
    // callers' sake; the menu is always the current one.
    CMenu* GetSystemMenu(BOOL bRevert);

    void Invalidate(BOOL bErase = TRUE) override;
    void UpdateWindow() override;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    CWnd* FindChild(int nID) const override;
    void OnChildSubclassed(int nID, CWnd* pNew) override;
    LRESULT DefWindowProc(const AfxMessage& msg) override;

    DECLARE_MESSAGE_MAP()

private:
    void OnControlNotify(int nID, UINT nCode) override;
    void OnControlScroll(QWidget* pControl, UINT nSBCode, int nPos) override;
    void AddDialogCommands(QMenu* pMenu) override;

    bool CreateFromTemplate(const DLGTEMPLATE& dlgTemplate);
    QWidget* CreateControl(const DLGITEMTEMPLATE& item, QWidget* pPrevious);
    void DestroyWindowObjects();
    void CentreWindow();
    void ShowSystemMenu(QPoint globalPos);
    void SchedulePaint();
    void DeliverPaint();

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
    std::unique_ptr<CAfxDialogWidget> m_pDialogWidget;
    std::vector<std::unique_ptr<CWnd>> m_ownControls;
    std::map<int, CWnd*> m_controls;
    std::unique_ptr<CMenu> m_pSystemMenu;
    int m_nExchangeDepth = 0;
    bool m_bPaintPending = false;
};
