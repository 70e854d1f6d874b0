/*
 * Qt widgets stand in for the controls of a dialog template, and each reports to its dialog
 * through a CAfxControlSite pointer it never owns. The site must outlive the widget.
 * CAfxDialogWidget hands Escape, the close box, help, context menus, key presses of watched
 * controls and drops to the dialog's Hooks instead of acting itself. Both edit boxes suppress
 * EN_CHANGE while m_bSilent is set by SetTextSilently. Every text entry path of the multi-line box
 * ends in InsertLimited, so all typed, composed and pasted text obeys the same limit. An up-down
 * control drives a CAfxLineEdit buddy: SetBuddy links them, the buddy forwards arrow keys to Step
 * and EndStep, and each step rewrites the buddy's text and reports a scroll position.
 */
#include "afx/qt/window/widgets.h"

#include "afx/qt/draw/qtstring.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTextBlock>
#include <QToolTip>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

bool IsEnter(const QKeyEvent* e) {
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

// Text that a key press would type, or empty for editing and navigation keys.
QString TypedText(const QKeyEvent* e) {
    // With Ctrl, Alt or Meta held the key counts as a shortcut, not as typed text. The caller then
    // hands the key to the base class.
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return {};
    }
    const QString text = e->text();
    // Backspace, Tab, Escape and other control keys carry text, but it is not printable. Only the
    // first character is checked.
    if (text.isEmpty() || !text.at(0).isPrint()) {
        return {};
    }
    return text;
}

// Pasted text keeps its line breaks, whichever convention it uses (Unicode's line and
// paragraph separators too: the box would show them as breaks).
QString NormaliseBreaks(QString text) {
    // CR LF must be replaced before a lone CR, or "a\r\nb" would become "a\n\nb". In this order
    // "a\r\nb\rc" becomes "a\nb\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

// The local files among the dropped addresses.
std::vector<std::string> LocalFiles(const QMimeData* pData) {
    // Only file URLs are kept, converted to the local file-name encoding. Web addresses and other
    // non-local URLs are skipped.
    std::vector<std::string> files;
    for (const QUrl& url : pData->urls()) {
        if (url.isLocalFile()) {
            files.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
        }
    }
    return files;
}

int BreakCount(const QString& text) {
    // Qt's selectedText marks block breaks with U+2029, so both separators are counted.
    // SelectedLength adds this count to the size so that each break weighs two, like CR LF.
    return static_cast<int>(text.count(QLatin1Char('\n')) + text.count(QChar::ParagraphSeparator));
}

} // namespace

// ---------------------------------------------------------------------------------------

CAfxDialogWidget::CAfxDialogWidget(QWidget* pParent, Hooks hooks)
    : QDialog(pParent), m_hooks(std::move(hooks)) {}

// QDialog calls reject on Escape. Here the dialog does not close by itself: only the hook acts,
// and without one Escape does nothing.
void CAfxDialogWidget::reject() {
    if (m_hooks.onEscape) {
        m_hooks.onEscape();
    }
}

bool CAfxDialogWidget::eventFilter(QObject* pWatched, QEvent* e) {
    // Only when the hook is set and the watched object is a widget does the hook see the key
    // press. Its return value decides whether the event stops here.
    if (e->type() == QEvent::KeyPress && m_hooks.onKeyDown && pWatched->isWidgetType()) {
        return m_hooks.onKeyDown(static_cast<QWidget*>(pWatched), static_cast<QKeyEvent*>(e));
    }
    return QDialog::eventFilter(pWatched, e);
}

void CAfxDialogWidget::closeEvent(QCloseEvent* e) {
    if (m_hooks.onCloseBox) {
        m_hooks.onCloseBox();
    }
    // The close goes through only if the hook has already hidden the dialog. Otherwise the window
    // stays open.
    if (isVisible()) {
        e->ignore();
    } else {
        e->accept();
    }
}

void CAfxDialogWidget::contextMenuEvent(QContextMenuEvent* e) {
    if (m_hooks.onContextMenu) {
        m_hooks.onContextMenu(e->globalPos());
    }
    // The event is accepted even without a hook, so it never travels on to a parent.
    e->accept();
}

void CAfxDialogWidget::showEvent(QShowEvent* e) {
    // The hook runs after QDialog's own show handling.
    QDialog::showEvent(e);
    if (m_hooks.onShow) {
        m_hooks.onShow();
    }
}

void CAfxDialogWidget::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F1 && e->modifiers() == Qt::NoModifier && m_hooks.onHelp) {
        m_hooks.onHelp();
        return;
    }
    // Shift+F10 opens the context menu where the focus is, as the Menu key does (which
    // comes from the platform as a context-menu event of its own); a control without a
    // menu of its own passes it on to the dialog's system menu.
    if (e->key() == Qt::Key_F10 && e->modifiers() == Qt::ShiftModifier) {
        // With no focus widget, the menu event goes to the dialog itself. The centre is in the
        // target's own coordinates and is mapped to global coordinates for the event's second
        // position.
        QWidget* pFocus = focusWidget() != nullptr ? focusWidget() : this;
        const QPoint centre = pFocus->rect().center();
        QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, centre,
                                    pFocus->mapToGlobal(centre));
        QApplication::sendEvent(pFocus, &menuEvent);
        return;
    }
    // Other keys, Enter and Escape among them, get QDialog's handling: the default button and
    // reject.
    QDialog::keyPressEvent(e);
}

void CAfxDialogWidget::dragEnterEvent(QDragEnterEvent* e) {
    const QMimeData* pData = e->mimeData();
    // Without an onDrop hook, or with neither local files nor text, the drag is refused.
    if (m_hooks.onDrop && (!LocalFiles(pData).empty() || pData->hasText())) {
        e->acceptProposedAction();
    }
}

void CAfxDialogWidget::dragMoveEvent(QDragMoveEvent* e) {
    e->acceptProposedAction();
}

void CAfxDialogWidget::dropEvent(QDropEvent* e) {
    AfxDropData drop;
    drop.files = LocalFiles(e->mimeData());
    // Local files win. The text of the data is taken only when no local file came with it.
    if (drop.files.empty()) {
        drop.strText = e->mimeData()->text().toStdString();
    }
    e->acceptProposedAction();
    if (m_hooks.onDrop) {
        m_hooks.onDrop(drop);
    }
}

// ---------------------------------------------------------------------------------------

CAfxMultiEdit::CAfxMultiEdit(CAfxControlSite* pSite, int nID, DWORD style)
    : m_pSite(pSite), m_nID(nID), m_style(style) {
    // Lines wrap neither at the widget edge nor at words.
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setWordWrapMode(QTextOption::NoWrap);
    setTabChangesFocus(true);
    // A system edit box keeps only a pixel or two between its frame and its text.
    document()->setDocumentMargin(2);
    // The scroll bars follow the WS_HSCROLL and WS_VSCROLL bits and stay off without them.
    setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded
                                                      : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                    : Qt::ScrollBarAlwaysOff);
    if (!(style & WS_BORDER)) {
        setFrameShape(QFrame::NoFrame);
    }
    if (style & ES_READONLY) {
        // Read, selected and copied by the keyboard as by the mouse.
        setReadOnly(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
    // textChanged fires for every change, setPlainText included. m_bSilent keeps the changes made
    // by SetTextSilently from reaching the site.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_bSilent) {
            m_pSite->OnControlNotify(m_nID, EN_CHANGE);
        }
    });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (m_onCaret) {
            m_onCaret();
        }
    });
}

void CAfxMultiEdit::focusInEvent(QFocusEvent* e) {
    QPlainTextEdit::focusInEvent(e);
    if (m_onCaret) {
        m_onCaret();
    }
}

void CAfxMultiEdit::focusOutEvent(QFocusEvent* e) {
    QPlainTextEdit::focusOutEvent(e);
    if (m_onCaret) {
        m_onCaret();
    }
}

void CAfxMultiEdit::SetTextSilently(const QString& text) {
    // The previous flag is restored rather than cleared, so a nested silent call leaves the outer
    // one silent. setPlainText does not pass through InsertLimited, so this text is not held to
    // the limit.
    const bool bOld = m_bSilent;
    m_bSilent = true;
    setPlainText(NormaliseBreaks(text));
    m_bSilent = bOld;
}

void CAfxMultiEdit::FitColumns(int nColumns) {
    QFont fitted = font();
    // The loop starts at the font's current pixel size and shrinks by one pixel until a row of
    // nColumns 'W's fits the room, stopping at 1 pixel. For example, 80 columns that measure 700
    // px at 13 px against a room of 650 are tried again at 12, 11, and so on.
    int nPixels = QFontInfo(fitted).pixelSize();
    // The text may use the width less the document's margins and the caret after the last
    // column; one pixel more keeps rounding of the layout from scrolling.
    const qreal room =
        contentsRect().width() - 2 * document()->documentMargin() - cursorWidth() - 1;
    const QString widest(nColumns, QLatin1Char('W'));
    for (; nPixels > 1; --nPixels) {
        fitted.setPixelSize(nPixels);
        if (QFontMetricsF(fitted).horizontalAdvance(widest) <= room) {
            break;
        }
    }
    // setFont is called only when the size changed, which avoids a needless relayout.
    if (fitted != font()) {
        setFont(fitted);
    }
}

QString CAfxMultiEdit::Text() const {
    QString text;
    // Blocks are joined by CR LF with none after the last. An empty document has one empty block,
    // so it yields an empty string.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block != document()->begin()) {
            text += QStringLiteral("\r\n");
        }
        text += block.text();
    }
    return text;
}

int CAfxMultiEdit::Length() const {
    // characterCount holds every character, one separator per block break and a final separator.
    // Minus one, it counts each break once, and adding blockCount-1 counts it twice. For "ab\ncd":
    // 6-1 = 5, plus 1 is 6, the length of "ab\r\ncd".
    return static_cast<int>(document()->characterCount() - 1) + document()->blockCount() - 1;
}

int CAfxMultiEdit::SelectedLength() const {
    const QString selected = textCursor().selectedText();
    // For example, "ab", U+2029, "c" has size 4 and one break, giving 5.
    return static_cast<int>(selected.size()) + BreakCount(selected);
}

QString TakeIntoBox(QString text, int nRoom, bool* pCut, std::u32string* pDashes) {
    // Each character left costs one at least: what lies past the room plus a CR LF is never
    // taken, and a text of megabytes is not worked through.
    const bool bLong = text.size() > qsizetype{nRoom} + 2;
    if (bLong) {
        text.truncate(qsizetype{std::max(nRoom, 0)} + 2);
    }
    text = NormaliseBreaks(text);
    // A copy from before the twin replacement is kept so that replaced characters can be found
    // position by position below.
    const QString typed = text;
    text = ReplaceAsciiTwins(std::move(text));
    int nTake = 0;
    int nUsed = 0;
    while (nTake < text.size()) {
        // A line feed costs two, matching Length. With nRoom 5, "ab\ncd" takes a, b, the break and
        // c (5 used); taking d would make 6, so four characters go in and pCut is set.
        const int nCost = text.at(nTake) == QLatin1Char('\n') ? 2 : 1;
        if (nUsed + nCost > nRoom) {
            break;
        }
        nUsed += nCost;
        ++nTake;
    }
    if (pCut != nullptr) {
        *pCut = bLong || nTake < text.size();
    }
    for (qsizetype i = 0; pDashes != nullptr && i < nTake; ++i) {
        // Only taken positions are checked, and only where the replacement produced '-'. Entries
        // are appended until the caller empties them with TakeDashesRead.
        if (typed.at(i) != text.at(i) && text.at(i) == QLatin1Char('-')) {
            pDashes->push_back(typed.at(i).unicode());
        }
    }
    text.truncate(nTake);
    return text;
}

void CAfxMultiEdit::InsertLimited(QString text) {
    // Typing, input methods, pasting and dropping all enter here.
    bool bCut = false;
    // The room is the limit less what stays after the selection is replaced. For example, a limit
    // of 10, a length of 8 and 3 selected leave a room of 5.
    text = TakeIntoBox(std::move(text), m_nLimit - (Length() - SelectedLength()), &bCut, &m_dashes);
    if (bCut) {
        QApplication::beep();
    }
    if (!text.isEmpty()) {
        // insertText replaces the current selection. The resulting textChanged sends EN_CHANGE
        // before the EN_MAXTEXT below.
        textCursor().insertText(text);
        ensureCursorVisible();
    }
    // Like EN_CHANGE, EN_MAXTEXT is withheld while the box is silent.
    if (bCut && !m_bSilent) {
        m_pSite->OnControlNotify(m_nID, EN_MAXTEXT);
    }
}

void CAfxMultiEdit::keyPressEvent(QKeyEvent* e) {
    if (isReadOnly()) {
        // Enter is ignored so it reaches the dialog. Other keys still select and copy through the
        // base class.
        if (IsEnter(e)) {
            e->ignore();
        } else {
            QPlainTextEdit::keyPressEvent(e);
        }
        return;
    }
    if (IsEnter(e)) {
        // A line break needs Ctrl+Enter, or ES_WANTRETURN for a plain Enter.
        const bool bBreak = (e->modifiers() & Qt::ControlModifier) || (m_style & ES_WANTRETURN);
        if (!bBreak) {
            e->ignore(); // the dialog presses its default button
            return;
        }
        // The break goes through the limit like any text and costs two.
        InsertLimited(QStringLiteral("\n"));
        e->accept();
        return;
    }
    // Alt with a key is the dialog's (a button's mnemonic), never text: Qt's box would
    // type the letter. AltGr comes with Ctrl, or as a key of its own, and still types.
    if ((e->modifiers() & Qt::AltModifier) && !(e->modifiers() & Qt::ControlModifier)) {
        e->ignore();
        return;
    }
    const QString typed = TypedText(e);
    if (!typed.isEmpty()) {
        InsertLimited(typed);
        e->accept();
        return;
    }
    // Backspace, Delete, navigation and shortcuts such as Ctrl+V get Qt's handling. Pasting ends
    // in insertFromMimeData, and with it the limit.
    QPlainTextEdit::keyPressEvent(e);
}

// Text from an input method (a dead key, a compose sequence) obeys the limit like typing.
void CAfxMultiEdit::inputMethodEvent(QInputMethodEvent* e) {
    const QString committed = e->commitString();
    // With nothing committed the event only updates the composition, so Qt handles it whole.
    if (committed.isEmpty()) {
        QPlainTextEdit::inputMethodEvent(e);
        return;
    }
    // The text being composed stays with Qt; the committed text goes in by the box's rules.
    QInputMethodEvent rest(e->preeditString(), e->attributes());
    rest.setCommitString(QString(), e->replacementStart(), e->replacementLength());
    QPlainTextEdit::inputMethodEvent(&rest);
    InsertLimited(committed);
    e->accept();
}

bool CAfxMultiEdit::canInsertFromMimeData(const QMimeData* source) const {
    return LocalFiles(source).empty() && QPlainTextEdit::canInsertFromMimeData(source);
}

void CAfxMultiEdit::insertFromMimeData(const QMimeData* source) {
    // Non-text data is ignored. Text is offered to the paste handler first and goes through the
    // limit only when the handler does not take it.
    if (source != nullptr && source->hasText() && !(m_onPaste && m_onPaste(source->text()))) {
        InsertLimited(source->text());
    }
}

void CAfxMultiEdit::contextMenuEvent(QContextMenuEvent* e) {
    // createStandardContextMenu hands ownership to the caller. The unique_ptr deletes the menu
    // once the blocking exec returns.
    const std::unique_ptr<QMenu> pMenu(createStandardContextMenu(e->pos()));
    pMenu->setObjectName(QStringLiteral("editMenu"));
    m_pSite->AddDialogCommands(pMenu.get());
    pMenu->exec(e->globalPos());
    e->accept();
}

// ---------------------------------------------------------------------------------------

CAfxLineEdit::CAfxLineEdit(CAfxControlSite* pSite, int nID, DWORD style, DWORD exStyle)
    : m_pSite(pSite), m_nID(nID), m_style(style) {
    if (exStyle & WS_EX_RIGHT) {
        // WS_EX_RIGHT right-aligns the text, still centred vertically.
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    setFrame((style & WS_BORDER) != 0);
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!m_bSilent) {
            m_pSite->OnControlNotify(m_nID, EN_CHANGE);
        }
    });
}

void CAfxLineEdit::SetTextSilently(const QString& text) {
    const bool bOld = m_bSilent;
    m_bSilent = true;
    setText(text);
    m_bSilent = bOld;
}

void CAfxLineEdit::keyPressEvent(QKeyEvent* e) {
    // m_pUpDown is set only by SetBuddy with UDS_ARROWKEYS, and the QPointer turns null once the
    // up-down is destroyed. Only unmodified arrows step.
    if (m_pUpDown && (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) &&
        e->modifiers() == Qt::NoModifier) {
        m_pUpDown->Step(e->key() == Qt::Key_Up ? 1 : -1);
        e->accept();
        return;
    }
    const QString typed = TypedText(e);
    // Refused text is accepted as an event so that it goes nowhere. Accepts has already beeped.
    if (!typed.isEmpty() && !Accepts(typed)) {
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

bool CAfxLineEdit::Accepts(const QString& typed) const {
    const bool bDigits =
        std::all_of(typed.begin(), typed.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    // This is the length after the typed text replaces the selection. With "123", "2" selected and
    // "45" typed, it is 3-1+2 = 4, which fails a limit of 3.
    const int nAfter = static_cast<int>(text().size() - selectedText().size() + typed.size());
    if (((m_style & ES_NUMBER) && !bDigits) || nAfter > m_nLimit) {
        QApplication::beep();
        return false;
    }
    return true;
}

// Text from an input method obeys the same rules as typing.
void CAfxLineEdit::inputMethodEvent(QInputMethodEvent* e) {
    // An empty commit or an accepted one passes unchanged. A refused commit is dropped, keeping
    // only the composition.
    if (e->commitString().isEmpty() || Accepts(e->commitString())) {
        QLineEdit::inputMethodEvent(e);
        return;
    }
    QInputMethodEvent rest(e->preeditString(), e->attributes());
    rest.setCommitString(QString(), e->replacementStart(), e->replacementLength());
    QLineEdit::inputMethodEvent(&rest);
    e->accept();
}

void CAfxLineEdit::keyReleaseEvent(QKeyEvent* e) {
    // Auto-repeat releases are skipped, so SB_ENDSCROLL comes once, at the real release, while
    // each repeated press steps.
    if (m_pUpDown && (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) && !e->isAutoRepeat()) {
        m_pUpDown->EndStep();
        e->accept();
        return;
    }
    QLineEdit::keyReleaseEvent(e);
}

// ---------------------------------------------------------------------------------------

CAfxStatic::CAfxStatic(int nID, DWORD style, const QString& text) : m_style(style) {
    // Plain text keeps markup in the text from being interpreted.
    setTextFormat(Qt::PlainText);
    setText(text);
    // Ellipsis styles stay on one line, since paintEvent elides them itself.
    setWordWrap((style & SS_ELLIPSISMASK) == 0);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setMargin(0);
    setIndent(0);
    (void)nID;
}

void CAfxStatic::SetOverlay(const QImage& image) {
    m_overlay = image;
    update();
}

void CAfxStatic::SetClickHandler(std::function<void()> onClick) {
    m_onClick = std::move(onClick);
}

void CAfxStatic::SetToolTipHandler(std::function<QString(QPoint)> toolTip) {
    m_toolTip = std::move(toolTip);
}

bool CAfxStatic::event(QEvent* e) {
    // The text comes from the hook for the pointer's position. The event counts as handled even
    // when no tip is shown, so QLabel never shows its own toolTip.
    if (e->type() == QEvent::ToolTip && m_toolTip) {
        const auto* pHelp = static_cast<QHelpEvent*>(e);
        const QString text = m_toolTip(pHelp->pos());
        if (text.isEmpty()) {
            QToolTip::hideText();
            e->ignore();
        } else {
            QToolTip::showText(pHelp->globalPos(), text, this);
        }
        return true;
    }
    return QLabel::event(e);
}

void CAfxStatic::paintEvent(QPaintEvent* e) {
    // Custom elision applies only to text, not to a pixmap. SS_PATHELLIPSIS elides in the middle
    // and the other ellipsis styles at the right.
    if ((m_style & SS_ELLIPSISMASK) != 0 && pixmap().isNull()) {
        QPainter painter(this);
        const QRect room = contentsRect();
        const QString shown = fontMetrics().elidedText(
            text(), (m_style & SS_PATHELLIPSIS) ? Qt::ElideMiddle : Qt::ElideRight, room.width());
        style()->drawItemText(&painter, room, Qt::AlignLeft | Qt::AlignTop, palette(), isEnabled(),
                              shown, foregroundRole());
    } else {
        QLabel::paintEvent(e);
    }
    if (hasFocus()) {
        // Where the focus is, as on a button: a link label taken by Tab.
        QPainter painter(this);
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = contentsRect();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
    // The overlay is drawn last, unscaled, at the top-left, above the text and the focus frame.
    if (!m_overlay.isNull()) {
        QPainter painter(this);
        painter.drawImage(QPoint(0, 0), m_overlay);
    }
}

void CAfxStatic::keyPressEvent(QKeyEvent* e) {
    const bool bPress = IsEnter(e) || e->key() == Qt::Key_Space;
    // Keypad Enter carries KeypadModifier, so that modifier alone is still allowed.
    if (m_onClick && bPress && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        e->accept();
        m_onClick();
        return;
    }
    QLabel::keyPressEvent(e);
}

void CAfxStatic::mousePressEvent(QMouseEvent* e) {
    if (m_onClick && e->button() == Qt::LeftButton) {
        m_bPressed = true;
        e->accept();
        return;
    }
    QLabel::mousePressEvent(e);
}

void CAfxStatic::mouseReleaseEvent(QMouseEvent* e) {
    // A click needs both press and release on the left button. The release clears the press even
    // outside the label, but fires only inside it.
    if (m_onClick && e->button() == Qt::LeftButton && m_bPressed) {
        m_bPressed = false;
        e->accept();
        if (rect().contains(e->position().toPoint())) {
            m_onClick();
        }
        return;
    }
    QLabel::mouseReleaseEvent(e);
}

// ---------------------------------------------------------------------------------------

CAfxButton::CAfxButton(CAfxControlSite* pSite, int nID, DWORD style, const QString& text)
    : QPushButton(text) {
    // With autoDefault, a button that holds the focus takes Enter in the dialog. BS_DEFPUSHBUTTON
    // makes it the default from the start.
    setAutoDefault(true);
    setDefault((style & BS_DEFPUSHBUTTON) != 0);
    // pSite and nID are captured by value, so the site must outlive the button.
    connect(this, &QPushButton::clicked, this,
            [pSite, nID] { pSite->OnControlNotify(nID, BN_CLICKED); });
}

// ---------------------------------------------------------------------------------------

CAfxUpDown::CAfxUpDown(CAfxControlSite* pSite, int nID, DWORD style)
    : m_pSite(pSite), m_style(style) {
    (void)nID;
    // Clicking the arrows leaves the focus in the buddy.
    setFocusPolicy(Qt::NoFocus);
}

void CAfxUpDown::SetBuddy(CAfxLineEdit* pBuddy) {
    m_pBuddy = pBuddy;
    // The buddy forwards its arrow keys only with UDS_ARROWKEYS.
    if (pBuddy != nullptr && (m_style & UDS_ARROWKEYS)) {
        pBuddy->SetUpDown(this);
    }
}

void CAfxUpDown::SetRange(int nLower, int nUpper) {
    // The range may be reversed, with lower above upper. The current position is not clamped here.
    m_nLower = nLower;
    m_nUpper = nUpper;
}

QString CAfxUpDown::FormatPos(int nPos) const {
    if (m_style & UDS_NOTHOUSANDS) {
        return QString::number(nPos);
    }
    // For example, 1234 shows with the locale's grouping, such as "1,234".
    return QLocale().toString(nPos);
}

int CAfxUpDown::SetPos(int nPos) {
    const int nOld = m_nPos;
    // Clamping between min and max works for a reversed range as well: with 100..0, SetPos(150)
    // gives 100. setText is not silent, so the buddy sends EN_CHANGE.
    m_nPos = std::clamp(nPos, std::min(m_nLower, m_nUpper), std::max(m_nLower, m_nUpper));
    if (m_pBuddy && (m_style & UDS_SETBUDDYINT)) {
        m_pBuddy->setText(FormatPos(m_nPos));
    }
    return nOld;
}

void CAfxUpDown::Step(int nDelta) {
    // The buddy's text is the position as the user last left it.
    if (m_pBuddy && (m_style & UDS_SETBUDDYINT)) {
        QString text = m_pBuddy->text();
        // Group separators are removed so that FormatPos output such as "1,234" parses again. A
        // failed parse keeps the stored position.
        text.remove(QLocale().groupSeparator());
        bool bOk = false;
        const int nTyped = text.trimmed().toInt(&bOk);
        if (bOk) {
            m_nPos = nTyped;
        }
    }
    // In a reversed range the upper arrow moves toward the smaller upper bound. With 10..0 and
    // position 5, Step(+1) gives 4.
    const int nDirection = m_nUpper >= m_nLower ? nDelta : -nDelta;
    // Widening to long long keeps INT_MAX+1 from overflowing before the clamp.
    const long long nWanted = static_cast<long long>(m_nPos) + nDirection;
    const int nNew = static_cast<int>(
        std::clamp<long long>(nWanted, std::min(m_nLower, m_nUpper), std::max(m_nLower, m_nUpper)));
    // The step also reports when the buddy's text differs from the formatted position. With range
    // 0..10 and a buddy showing "15", Step(+1) wants 16 and clamps to 10, so the buddy is
    // rewritten.
    if (nNew != m_nPos || (m_pBuddy && m_pBuddy->text() != FormatPos(nNew))) {
        SetPos(nNew);
        m_pSite->OnControlScroll(this, SB_THUMBPOSITION, m_nPos);
    }
}

void CAfxUpDown::EndStep() {
    m_pSite->OnControlScroll(this, SB_ENDSCROLL, m_nPos);
}

void CAfxUpDown::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // With an odd height, the extra pixel goes to the lower half.
    const int nHalf = height() / 2;
    const QRect halves[2] = {QRect(0, 0, width(), nHalf),
                             QRect(0, nHalf, width(), height() - nHalf)};
    for (int i = 0; i < 2; ++i) {
        QStyleOptionButton button;
        button.initFrom(this);
        button.rect = halves[i];
        const bool bDown = m_nPressed == (i == 0 ? 1 : -1);
        button.state |= bDown ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &button, &painter, this);
        QStyleOption arrow;
        arrow.initFrom(this);
        // The arrow is inset 2 px at the sides and 1 px at top and bottom.
        arrow.rect = halves[i].adjusted(2, 1, -2, -1);
        style()->drawPrimitive(i == 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown,
                               &arrow, &painter, this);
    }
}

void CAfxUpDown::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        return;
    }
    // The upper half steps +1 and the lower half -1. m_nPressed also chooses the sunken half when
    // painting.
    m_nPressed = e->position().y() < height() / 2.0 ? 1 : -1;
    update();
    Step(m_nPressed);
}

void CAfxUpDown::mouseReleaseEvent(QMouseEvent* e) {
    // A release without a matching press is ignored, so each EndStep pairs with one press.
    if (e->button() != Qt::LeftButton || m_nPressed == 0) {
        return;
    }
    m_nPressed = 0;
    update();
    EndStep();
}
