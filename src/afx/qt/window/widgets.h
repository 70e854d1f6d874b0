#pragma once

// The Qt widgets behind the controls of a dialog template. Internal to the window layer:
// dialog code reaches them only through the control objects (CEdit, CStatic, ...).

#include "afx/qt/window/afxdefs.h"
#include "afx/qt/window/dropfiles.h"

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include <functional>
#include <string>
#include <utility>

class CAfxUpDown;

// What a control tells its dialog: notifications (WM_COMMAND) and scroll events.
class CAfxControlSite {
public:
    virtual void OnControlNotify(int nID, UINT nCode) = 0;
    virtual void OnControlScroll(QWidget* pControl, UINT nSBCode, int nPos) = 0;
    // Appends the dialog's own commands of its system menu, for a control's context menu.
    virtual void AddDialogCommands(QMenu* pMenu) = 0;

protected:
    ~CAfxControlSite() = default;
};

// The top-level window of a dialog. Escape and the close box become the dialog's
// commands, and the background's context menu is the dialog's system menu. A key meant for
// a control goes to onKeyDown first, which may take it (the dialog's PreTranslateMessage).
// With drops accepted, local files or text dropped anywhere on it but into the box go to
// onDrop.
class CAfxDialogWidget : public QDialog {
public:
    struct Hooks {
        std::function<void()> onEscape;
        std::function<void()> onCloseBox;
        std::function<void(QPoint globalPos)> onContextMenu;
        std::function<void()> onShow;
        std::function<void()> onHelp;
        std::function<bool(QWidget* pControl, QKeyEvent* e)> onKeyDown;
        std::function<void(const AfxDropData& drop)> onDrop;
    };
    CAfxDialogWidget(QWidget* pParent, Hooks hooks);

    void reject() override;
    bool eventFilter(QObject* pWatched, QEvent* e) override;

protected:
    void closeEvent(QCloseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    Hooks m_hooks;
};

// What the multi-line box takes of text that enters it (typed, pasted, dropped, or from the
// Clipboard button): line breaks as LF, ASCII twins, and as much as fits nRoom characters,
// a line break counting two; pCut (when given) tells whether the rest was left out, and
// pDashes (when given) gains each dash or minus sign of the taken text read as '-'.
QString TakeIntoBox(QString text, int nRoom, bool* pCut = nullptr,
                    std::u32string* pDashes = nullptr);

// The multi-line edit box: lines never wrap, Tab moves the focus, Enter goes to the
// default button unless the box wants it, Ctrl+Enter breaks the line. The length
// counts a line break as the two characters CR LF, as the exchanged text has them. Text
// cut by the limit sends EN_MAXTEXT after what fitted went in; the context menu holds the
// edit commands and, below them, the dialog's own.
class CAfxMultiEdit : public QPlainTextEdit {
public:
    CAfxMultiEdit(CAfxControlSite* pSite, int nID, DWORD style);

    void SetTextSilently(const QString& text);
    QString Text() const; // lines joined by CR LF
    int Length() const;   // in characters, line breaks counting two
    void SetLimit(int nLimit) { m_nLimit = nLimit; }
    int Limit() const { return m_nLimit; }
    // The largest pixel size, no larger than the font's own, at which nColumns characters
    // fit the width without scrolling.
    void FitColumns(int nColumns);
    // Called when the caret moves and when the box gains or loses the focus.
    void SetCaretHandler(std::function<void()> onCaret) { m_onCaret = std::move(onCaret); }
    // The dashes and minus signs that typing or pasting read as '-' since the last call.
    std::u32string TakeDashesRead() { return std::exchange(m_dashes, {}); }
    // Offered each pasted or dropped text whole, before the box takes it; true: taken, the
    // box inserts nothing.
    void SetPasteHandler(std::function<bool(const QString&)> onPaste) {
        m_onPaste = std::move(onPaste);
    }

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    // Files dropped on the box are the dialog's to open, not text to insert.
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    int SelectedLength() const;
    void InsertLimited(QString text);

    CAfxControlSite* m_pSite;
    int m_nID;
    DWORD m_style;
    int m_nLimit = 30000;
    bool m_bSilent = false;
    std::function<void()> m_onCaret;
    std::u32string m_dashes;
    std::function<bool(const QString&)> m_onPaste;
};

// The single-line edit box, optionally digits only, optionally the buddy of an
// up-down control whose arrow keys it then forwards.
class CAfxLineEdit : public QLineEdit {
public:
    CAfxLineEdit(CAfxControlSite* pSite, int nID, DWORD style, DWORD exStyle);

    void SetTextSilently(const QString& text);
    void SetLimit(int nLimit) { m_nLimit = nLimit; }
    int Limit() const { return m_nLimit; }
    void SetUpDown(CAfxUpDown* pUpDown) { m_pUpDown = pUpDown; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;

private:
    bool Accepts(const QString& typed) const; // beeps when not

    CAfxControlSite* m_pSite;
    int m_nID;
    DWORD m_style;
    int m_nLimit = 30000;
    bool m_bSilent = false;
    QPointer<CAfxUpDown> m_pUpDown;
};

// A static text or icon. It can show an image over its own painting, which is where a
// drawing surface of the control ends up, and it can report clicks (link labels); one
// that takes the focus reports Enter and Space as a click. With an ellipsis style a text
// too long for it shows elided.
class CAfxStatic : public QLabel {
public:
    CAfxStatic(int nID, DWORD style, const QString& text);

    void SetOverlay(const QImage& image);
    void SetClickHandler(std::function<void()> onClick);
    // The tooltip text at a point of the control; an empty text shows none.
    void SetToolTipHandler(std::function<QString(QPoint)> toolTip);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    DWORD m_style;
    QImage m_overlay;
    std::function<void()> m_onClick;
    std::function<QString(QPoint)> m_toolTip;
    bool m_bPressed = false;
};

class CAfxButton : public QPushButton {
public:
    CAfxButton(CAfxControlSite* pSite, int nID, DWORD style, const QString& text);
};

// The up-down control: two arrows that step a position within a range and, with
// UDS_SETBUDDYINT, show the position in the buddy edit box. Each step reports
// SB_THUMBPOSITION with the new position, the end of a click or key SB_ENDSCROLL.
class CAfxUpDown : public QWidget {
public:
    CAfxUpDown(CAfxControlSite* pSite, int nID, DWORD style);

    void SetBuddy(CAfxLineEdit* pBuddy);
    void SetRange(int nLower, int nUpper);
    int Lower() const { return m_nLower; }
    int Upper() const { return m_nUpper; }
    // Clamps into the range and shows the position in the buddy; returns the old one.
    int SetPos(int nPos);
    int Pos() const { return m_nPos; }

    // One step up (+1) or down (-1) as a click or an arrow key makes it.
    void Step(int nDelta);
    void EndStep();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QString FormatPos(int nPos) const;
    CAfxControlSite* m_pSite;
    DWORD m_style;
    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nPos = 0;
    int m_nPressed = 0; // +1 upper arrow, -1 lower arrow, 0 none
    QPointer<CAfxLineEdit> m_pBuddy;
};
