/*
 * Builds and runs modal dialogs from templates. DoModal looks up the template, CreateFromTemplate
 * makes a Qt dialog widget sized in dialog units with one widget per template item, OnInitDialog
 * writes the members into the controls, and the dialog is centred and run until EndDialog calls
 * done; the widgets are then destroyed. Widget events come back through hooks turned into messages
 * (SendMessage, DispatchMessage), and the message map sends IDOK and IDCANCEL to OnOK and
 * OnCancel. m_controls maps control numbers to the CWnd objects that stand for them, either the
 * dialog's own objects in m_ownControls or objects that subclassed them. Paint requests are
 * gathered under m_bPaintPending and delivered once from a zero-delay timer or from UpdateWindow.
 */
#include "afx/qt/window/dialog.h"

#include "afx/qt/draw/qtstring.h"
#include "afx/qt/window/dataexchange.h"
#include "afx/qt/window/fontmap.h"
#include "afx/qt/window/winapp.h"

#include <QAction>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTimer>

#include <functional>
#include <vector>

namespace {

// The dialog units of a font: the average width of the letters (rounded as the system
// rounds it) over 4, and the cell height over 8.
QSize BaseUnits(const QFont& font) {
    // The letters' width over 26 is twice their average width cut down; adding 1 and halving
    // rounds that average half up: 338 pixels gives 13, then 7 (an average of 6.5), and 312 gives
    // 12, then 6. The division by 4 and 8 is done in MapDialogRect.
    const QFontMetrics metrics(font);
    const int nLetters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return QSize((nLetters / 26 + 1) / 2, metrics.height());
}

// The system's own commands start at SC_SIZE; a dialog's are below.
constexpr UINT kFirstSystemCommand = 0xF000;

// The items of a menu as actions of a Qt menu, each holding its command; with bOwnOnly,
// only the commands below the system's own (SC_...), after a separator.
std::vector<QAction*> AddMenuItems(QMenu* pMenu, const std::vector<CMenu::Item>& items,
                                   bool bOwnOnly) {
    std::vector<QAction*> actions;
    // With bOwnOnly a separator is pending from the start, so the dialog's commands stand apart
    // from what the menu already holds.
    bool bSeparator = bOwnOnly;
    for (const CMenu::Item& item : items) {
        if (item.nFlags & MF_SEPARATOR) {
            bSeparator = true;
            continue;
        }
        const bool bPopup = (item.nFlags & MF_POPUP) != 0;
        if (bOwnOnly && !bPopup && item.nID >= kFirstSystemCommand) {
            continue;
        }
        // A separator is added only before the next item that is actually shown, so separators at
        // the end, in a row, or next to skipped system commands never appear more than once.
        if (bSeparator) {
            pMenu->addSeparator();
            bSeparator = false;
        }
        if (bPopup) {
            // Submenus are always added in full, and their actions are returned in the same flat
            // list as the top level's.
            const std::vector<QAction*> inner =
                AddMenuItems(pMenu->addMenu(QStringFromCString(item.strText)), item.popup, false);
            actions.insert(actions.end(), inner.begin(), inner.end());
            continue;
        }
        QAction* pAction = pMenu->addAction(QStringFromCString(item.strText));
        pAction->setData(item.nID);
        // Only checked items are made checkable, so an unchecked item shows as a plain command.
        if (item.nFlags & MF_CHECKED) {
            pAction->setCheckable(true);
            pAction->setChecked(true);
        }
        actions.push_back(pAction);
    }
    return actions;
}

int MulDiv(int nNumber, int nNumerator, int nDenominator) {
    // The product is taken in 64 bits so that it cannot overflow, and the half-denominator rounds
    // halves away from zero: 10 times 7 over 4 is 17.5 and gives 18, and -10 gives -18.
    const long long nProduct = static_cast<long long>(nNumber) * nNumerator;
    const long long nHalf = nDenominator / 2;
    return static_cast<int>(nProduct >= 0 ? (nProduct + nHalf) / nDenominator
                                          : (nProduct - nHalf) / nDenominator);
}

QRect MapDialogRect(const QSize& base, int x, int y, int cx, int cy) {
    // x and widths are in quarters of the average letter width, y and heights in eighths of the
    // cell height: with base units 7 by 16, a width of 100 gives 175 pixels and a height of 14
    // gives 28.
    return QRect(MulDiv(x, base.width(), 4), MulDiv(y, base.height(), 8),
                 MulDiv(cx, base.width(), 4), MulDiv(cy, base.height(), 8));
}

std::unique_ptr<CWnd> MakeControlObject(AfxControlKind kind) {
    switch (kind) {
    case AfxControlKind::Button:
        return std::make_unique<CButton>();
    case AfxControlKind::Edit:
        return std::make_unique<CEdit>();
    case AfxControlKind::UpDown:
        return std::make_unique<CSpinButtonCtrl>();
    case AfxControlKind::Static:
        break;
    }
    // Statics, and any kind the switch does not return for, get a CStatic.
    return std::make_unique<CStatic>();
}

} // namespace

// Rows of a derived dialog's map are searched first, so a class that maps IDOK or IDCANCEL itself
// takes those commands from these defaults.
BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() {
    // The objects are detached and the widgets freed here too, for a dialog destroyed while it
    // still has them.
    DestroyWindowObjects();
}

INT_PTR CDialog::DoModal() {
    const DLGTEMPLATE* pTemplate = AfxFindDialogTemplate(m_nIDTemplate);
    if (pTemplate == nullptr || !CreateFromTemplate(*pTemplate)) {
        // -1 means no template with this number or no dialog made from it.
        return -1;
    }
    if (OnInitDialog()) {
        // The first control that takes the focus by Tab gets it.
        for (int i = 0; i < pTemplate->nItems; ++i) {
            if (pTemplate->pItems[i].style & WS_TABSTOP) {
                if (CWnd* pFirst = GetDlgItem(pTemplate->pItems[i].nID)) {
                    pFirst->SetFocus();
                }
                break;
            }
        }
    }
    CentreWindow();
    // exec returns the value passed to EndDialog; the controls are destroyed before DoModal
    // returns, while members read by UpdateData keep their values.
    const int nResult = m_pDialogWidget->exec();
    DestroyWindowObjects();
    return nResult;
}

bool CDialog::CreateFromTemplate(const DLGTEMPLATE& dlgTemplate) {
    // A dialog built a second time starts from nothing; no widget or control object of an earlier
    // build remains.
    DestroyWindowObjects();
    QWidget* pOwner = m_pParentWnd != nullptr ? m_pParentWnd->GetSafeHwnd() : nullptr;
    // Without a parent, the application's main window owns the dialog, unless this dialog is the
    // main window itself.
    if (pOwner == nullptr && AfxGetApp() != nullptr && AfxGetApp()->m_pMainWnd != nullptr &&
        AfxGetApp()->m_pMainWnd != this) {
        pOwner = AfxGetApp()->m_pMainWnd->GetSafeHwnd();
    }
    CAfxDialogWidget::Hooks hooks;
    hooks.onEscape = [this] { SendMessage(WM_COMMAND, IDCANCEL); };
    hooks.onCloseBox = [this] { SendMessage(WM_SYSCOMMAND, SC_CLOSE); };
    hooks.onContextMenu = [this](QPoint pos) { ShowSystemMenu(pos); };
    hooks.onShow = [this] { SchedulePaint(); };
    hooks.onHelp = [this] { SendMessage(WM_COMMAND, ID_HELP); };
    // Only Return and Enter go to PreTranslateMessage; returning true tells the widget the key was
    // taken, and other keys go on as usual.
    hooks.onKeyDown = [this](QWidget* pControl, QKeyEvent* e) {
        if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) {
            return false;
        }
        MSG msg{pControl, WM_KEYDOWN, VK_RETURN};
        return PreTranslateMessage(&msg) != FALSE;
    };
    hooks.onDrop = [this](const AfxDropData& drop) {
        AfxMessage msg;
        msg.message = WM_DROPFILES;
        // The message points at the drop data only while the handler runs.
        msg.hDrop = &drop;
        DispatchMessage(msg);
    };
    m_pDialogWidget = std::make_unique<CAfxDialogWidget>(pOwner, std::move(hooks));
    CAfxDialogWidget* pDlg = m_pDialogWidget.get();
    pDlg->setObjectName(QString::number(dlgTemplate.nID));
    pDlg->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    pDlg->setWindowTitle(QStringFromCString(dlgTemplate.pszCaption));
    const QFont font = AfxTemplateFont(dlgTemplate.pszFontFace, dlgTemplate.nPointSize);
    pDlg->setFont(font);
    const QSize base = BaseUnits(font);
    const QRect frame = MapDialogRect(base, 0, 0, dlgTemplate.cx, dlgTemplate.cy);
    pDlg->setFixedSize(frame.size());
    // The dialog window itself is attached with the number 0.
    Attach(pDlg, 0);

    m_pSystemMenu = std::make_unique<CMenu>();
    m_pSystemMenu->AppendMenu(MF_STRING, SC_CLOSE, "&Close");

    QWidget* pPrevious = nullptr;
    QWidget* pLastTabStop = nullptr;
    for (int i = 0; i < dlgTemplate.nItems; ++i) {
        const DLGITEMTEMPLATE& item = dlgTemplate.pItems[i];
        // pPrevious is the control made just before, which an auto-buddy up-down takes as its
        // buddy.
        QWidget* pControl = CreateControl(item, pPrevious);
        if (item.kind == AfxControlKind::Static && (item.style & 0x1F) == SS_ICON) {
            // An icon static gets a 32 by 32 box at its mapped position, whatever size the
            // template gives it.
            pControl->setGeometry(
                QRect(MapDialogRect(base, item.x, item.y, 0, 0).topLeft(), QSize(32, 32)));
        } else {
            pControl->setGeometry(MapDialogRect(base, item.x, item.y, item.cx, item.cy));
        }
        // Only text labels without ellipsis styles and less than two text lines tall are widened,
        // and only when the text would not fit.
        if (auto* pLabel = dynamic_cast<QLabel*>(pControl);
            pLabel != nullptr && pLabel->pixmap().isNull() && (item.style & SS_ELLIPSISMASK) == 0 &&
            pControl->height() < 2 * base.height()) {
            // A one-line text runs on rather than wrap out of sight: these faces are a
            // little wider than the ones the template was laid out with.
            pLabel->setWordWrap(false);
            const int nWidth = pLabel->fontMetrics().horizontalAdvance(pLabel->text());
            if (nWidth > pControl->width()) {
                pControl->resize(nWidth, pControl->height());
            }
        }
        if (item.style & WS_TABSTOP) {
            if (pLastTabStop != nullptr) {
                // The tab order follows the template order of the items that carry WS_TABSTOP.
                QWidget::setTabOrder(pLastTabStop, pControl);
            }
            pLastTabStop = pControl;
        }
        pPrevious = pControl;
    }
    return true;
}

QWidget* CDialog::CreateControl(const DLGITEMTEMPLATE& item, QWidget* pPrevious) {
    QWidget* pParent = m_pDialogWidget.get();
    const QString text = QStringFromCString(item.pszText);
    QWidget* pControl = nullptr;
    switch (item.kind) {
    case AfxControlKind::Button:
        pControl = new CAfxButton(this, item.nID, item.style, text);
        break;
    case AfxControlKind::Edit:
        if (item.style & ES_MULTILINE) {
            auto* pEdit = new CAfxMultiEdit(this, item.nID, item.style);
            pEdit->SetTextSilently(text);
            pControl = pEdit;
        } else {
            auto* pEdit = new CAfxLineEdit(this, item.nID, item.style, item.dwExtendedStyle);
            pEdit->SetTextSilently(text);
            pControl = pEdit;
        }
        break;
    case AfxControlKind::UpDown: {
        auto* pSpin = new CAfxUpDown(this, item.nID, item.style);
        if (item.style & UDS_AUTOBUDDY) {
            // The buddy is the previous control only when that is a one-line box; otherwise null
            // is passed.
            pSpin->SetBuddy(dynamic_cast<CAfxLineEdit*>(pPrevious));
        }
        pControl = pSpin;
        break;
    }
    case AfxControlKind::Static: {
        auto* pStatic = new CAfxStatic(item.nID, item.style, text);
        if ((item.style & 0x1F) == SS_ICON) {
            if (HICON hIcon = AfxLoadIcon(item.nIcon)) {
                pStatic->setPixmap(hIcon->pixmap(32, 32));
            }
        }
        pControl = pStatic;
        break;
    }
    }
    pControl->setParent(pParent);
    // The dialog widget filters each control's events, which is how key presses such as Enter
    // reach its hooks.
    pControl->installEventFilter(m_pDialogWidget.get());
    pControl->setObjectName(QString::number(item.nID));
    AfxSetWidgetID(pControl, item.nID);
    // Tab stops take the focus by Tab and click, edit boxes without a tab stop only by click, and
    // other controls never.
    pControl->setFocusPolicy((item.style & WS_TABSTOP)           ? Qt::StrongFocus
                             : item.kind == AfxControlKind::Edit ? Qt::ClickFocus
                                                                 : Qt::NoFocus);
    // Only the first control of each number gets an object, and controls numbered -1 get none;
    // later duplicates are reached only through their widgets.
    if (item.nID != -1 && m_controls.find(item.nID) == m_controls.end()) {
        auto pObject = MakeControlObject(item.kind);
        pObject->Attach(pControl, item.nID);
        m_controls[item.nID] = pObject.get();
        m_ownControls.push_back(std::move(pObject));
    }
    return pControl;
}

void CDialog::DestroyWindowObjects() {
    for (auto& [nID, pWnd] : m_controls) {
        // Every mapped object is detached before the widgets go, including objects that subclassed
        // a control and are not owned here.
        pWnd->Detach();
    }
    m_controls.clear();
    m_ownControls.clear();
    m_pSystemMenu.reset();
    // The widget is also the context of any pending paint timer, and Qt drops that timer with it,
    // so the flag is cleared to let the next dialog schedule paints again.
    m_bPaintPending = false;
    Detach();
    // Resetting the dialog widget deletes the control widgets, which are its children.
    m_pDialogWidget.reset();
}

void CDialog::CentreWindow() {
    QWidget* pDlg = m_pDialogWidget.get();
    QRect area;
    if (QWidget* pOwner = pDlg->parentWidget()) {
        // The owner's top-level window is used even when the owner is a child widget; with no
        // owner the primary screen's free area is used, and with neither the dialog stays where it
        // is.
        area = pOwner->window()->geometry();
    } else if (QScreen* pScreen = QGuiApplication::primaryScreen()) {
        area = pScreen->availableGeometry();
    }
    if (area.isValid()) {
        pDlg->move(area.center() - QPoint(pDlg->width() / 2, pDlg->height() / 2));
    }
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    // A failed validation leaves the dialog open, with the focus already on the control that
    // failed.
    if (!UpdateData(TRUE)) {
        return;
    }
    EndDialog(IDOK);
}

BOOL CDialog::PreTranslateMessage(MSG*) {
    // Returning FALSE means Enter is not taken here, so the widget handles it as usual.
    return FALSE;
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::EndDialog(int nResult) {
    if (m_pDialogWidget) {
        // Without a widget there is nothing to end and the call does nothing.
        m_pDialogWidget->done(nResult);
    }
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    // The depth stays raised while DoDataExchange runs and is lowered after a failed validation
    // too; nested exchanges add to it.
    ++m_nExchangeDepth;
    BOOL bOK = TRUE;
    try {
        DoDataExchange(&dx);
    } catch (const CUserException&) {
        bOK = FALSE;
    }
    --m_nExchangeDepth;
    return bOK;
}

CMenu* CDialog::GetSystemMenu(BOOL) {
    return m_pSystemMenu.get();
}

CWnd* CDialog::FindChild(int nID) const {
    const auto it = m_controls.find(nID);
    // An unknown number gives null.
    return it != m_controls.end() ? it->second : nullptr;
}

void CDialog::OnChildSubclassed(int nID, CWnd* pNew) {
    // The new object replaces the one in the map; the dialog's own object stays in m_ownControls
    // until the widgets are destroyed.
    m_controls[nID] = pNew;
}

LRESULT CDialog::DefWindowProc(const AfxMessage& msg) {
    switch (msg.message) {
    case WM_CLOSE:
        // A dialog closes as Cancel does.
        return SendMessage(WM_COMMAND, IDCANCEL);
    case WM_QUERYDRAGICON:
        return 0;
    case WM_COMMAND:
        // Commands that the dialog leaves go to the application (F1's ID_HELP).
        if (msg.nCode == 0 && AfxGetApp() != nullptr) {
            AfxMessage appMsg = msg;
            AfxGetApp()->DispatchMessage(appMsg);
        }
        return 0;
    default:
        return CWnd::DefWindowProc(msg);
    }
}

void CDialog::OnControlNotify(int nID, UINT nCode) {
    // Writing members into controls must not run the handlers of those controls.
    if (IsInDataExchange()) {
        return;
    }
    // The notification goes in the high word and the control number in the low 16 bits: code 1 for
    // control 1001 gives 0x103E9.
    SendMessage(WM_COMMAND, (static_cast<WPARAM>(nCode) << 16) | static_cast<WPARAM>(nID & 0xFFFF));
}

void CDialog::OnControlScroll(QWidget* pControl, UINT nSBCode, int nPos) {
    // The handler gets a scroll-bar object for the control, valid during the call.
    CScrollBar scrollBar;
    scrollBar.Attach(pControl, AfxWidgetID(pControl));
    AfxMessage msg;
    msg.message = WM_VSCROLL;
    msg.wParam = nSBCode;
    msg.lParam = nPos;
    msg.pScrollBar = &scrollBar;
    if (!DispatchMessage(msg)) {
        // With no handler in the map, the default handling still sees the scroll.
        DefWindowProc(msg);
    }
    scrollBar.Detach();
}

void CDialog::ShowSystemMenu(QPoint globalPos) {
    if (!m_pSystemMenu || !m_pDialogWidget) {
        return;
    }
    QMenu menu(m_pDialogWidget.get());
    menu.setObjectName(QStringLiteral("systemMenu"));
    AddMenuItems(&menu, m_pSystemMenu->Items(), false);
    QAction* pChosen = menu.exec(globalPos);
    if (pChosen != nullptr) {
        // The command stored on the chosen action goes out as a system command, SC_CLOSE for the
        // Close item.
        SendMessage(WM_SYSCOMMAND, pChosen->data().toUInt());
    }
}

void CDialog::AddDialogCommands(QMenu* pMenu) {
    if (!m_pSystemMenu) {
        return;
    }
    // The system's own commands (Close) stay in the system menu: in a control's menu they
    // would be one slip away from the edit commands.
    const std::vector<QAction*> actions = AddMenuItems(pMenu, m_pSystemMenu->Items(), true);
    for (QAction* pAction : actions) {
        // The menu is the connection's context, so each connection ends when the menu is deleted.
        QObject::connect(
            pAction, &QAction::triggered, pMenu,
            [this, nID = pAction->data().toUInt()] { SendMessage(WM_SYSCOMMAND, nID); });
    }
}

void CDialog::Invalidate(BOOL bErase) {
    CWnd::Invalidate(bErase);
    SchedulePaint();
}

void CDialog::UpdateWindow() {
    if (m_bPaintPending) {
        // A paint still waiting for its timer is delivered now, before the base class updates the
        // window.
        DeliverPaint();
    }
    CWnd::UpdateWindow();
}

void CDialog::SchedulePaint() {
    // Requests made before the timer fires are merged into a single paint.
    if (m_bPaintPending || !m_pDialogWidget) {
        return;
    }
    m_bPaintPending = true;
    QTimer::singleShot(0, m_pDialogWidget.get(), [this] {
        // The flag is checked again because UpdateWindow may already have delivered this paint
        // before the timer fired.
        if (m_bPaintPending) {
            DeliverPaint();
        }
    });
}

void CDialog::DeliverPaint() {
    // The flag is cleared before WM_PAINT is sent, so a handler that invalidates again schedules a
    // new paint.
    m_bPaintPending = false;
    SendMessage(WM_PAINT);
}
