#pragma once

#include "afx/qt/window/afxdefs.h"
#include "afx/qt/window/dropfiles.h"

#include <type_traits>

class CCmdTarget;
class CWnd;
class CScrollBar;

// One message on its way to a handler. For WM_COMMAND, wParam is the control number
// and nCode the notification; for WM_VSCROLL, wParam is the scroll code, lParam the
// full position and pScrollBar the notifying control; for WM_DROPFILES, hDrop what was
// dropped.
struct AfxMessage {
    UINT message = 0;
    UINT nCode = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    CScrollBar* pScrollBar = nullptr;
    HDROP hDrop = nullptr;
    LRESULT lResult = 0;
};

using AfxHandlerThunk = void (*)(CCmdTarget* pTarget, AfxMessage& msg);

// A row of a message map: which message (and, for commands, which notification of
// which control) goes to which handler.
struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    UINT nCode;
    UINT nID;
    AfxHandlerThunk pfn;
};

// A class's table and the way to its base class's table. Dispatch walks the rows in
// order, then the base's, so a derived class's row wins over its base's.
struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Anything that can own a message map: windows and the application.
class CCmdTarget {
public:
    CCmdTarget() = default;
    virtual ~CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    // Runs the first matching handler of this object's map chain; false when none.
    bool DispatchMessage(AfxMessage& msg);

    virtual const AFX_MSGMAP* GetMessageMap() const;

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
};

// Handler thunks: each checks the handler's signature and calls it on the object.
namespace afx_detail {

template <class> struct MemberClass;
template <class R, class C, class... A> struct MemberClass<R (C::*)(A...)> { using type = C; };
template <auto Pmf> using ClassOf = typename MemberClass<decltype(Pmf)>::type;

template <auto Pmf> void CallVoid(CCmdTarget* p, AfxMessage&) {
    using T = ClassOf<Pmf>;
    static_assert(std::is_same_v<decltype(Pmf), void (T::*)()>, "handler must be void()");
    (static_cast<T*>(p)->*Pmf)();
}

template <auto Pmf> void CallSysCommand(CCmdTarget* p, AfxMessage& msg) {
    using T = ClassOf<Pmf>;
    static_assert(std::is_same_v<decltype(Pmf), void (T::*)(UINT, LPARAM)>,
                  "handler must be void(UINT nID, LPARAM lParam)");
    (static_cast<T*>(p)->*Pmf)(static_cast<UINT>(msg.wParam), msg.lParam);
}

template <auto Pmf> void CallQueryDragIcon(CCmdTarget* p, AfxMessage& msg) {
    using T = ClassOf<Pmf>;
    static_assert(std::is_same_v<decltype(Pmf), HCURSOR (T::*)()>, "handler must be HCURSOR()");
    msg.lResult = reinterpret_cast<LRESULT>((static_cast<T*>(p)->*Pmf)());
}

template <auto Pmf> void CallScroll(CCmdTarget* p, AfxMessage& msg) {
    using T = ClassOf<Pmf>;
    static_assert(std::is_same_v<decltype(Pmf), void (T::*)(UINT, UINT, CScrollBar*)>,
                  "handler must be void(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)");
    (static_cast<T*>(p)->*Pmf)(static_cast<UINT>(msg.wParam), static_cast<UINT>(msg.lParam),
                               msg.pScrollBar);
}

template <auto Pmf> void CallDropFiles(CCmdTarget* p, AfxMessage& msg) {
    using T = ClassOf<Pmf>;
    static_assert(std::is_same_v<decltype(Pmf), void (T::*)(HDROP)>,
                  "handler must be void(HDROP hDropInfo)");
    (static_cast<T*>(p)->*Pmf)(msg.hDrop);
}

} // namespace afx_detail

#define DECLARE_MESSAGE_MAP()                                                                      \
protected:                                                                                         \
    static const AFX_MSGMAP* GetThisMessageMap();                                                  \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
    const AFX_MSGMAP* theClass::GetMessageMap() const {                                            \
        return GetThisMessageMap();                                                                \
    }                                                                                              \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                              \
        using ThisClass [[maybe_unused]] = theClass;                                               \
        using TheBaseClass = baseClass;                                                            \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                          \
    { 0, 0, 0, nullptr }                                                                           \
    }                                                                                              \
    ;                                                                                              \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]};  \
    return &messageMap;                                                                            \
    }

#define ON_WM_PAINT() {WM_PAINT, 0, 0, &afx_detail::CallVoid<&ThisClass::OnPaint>},
#define ON_WM_CLOSE() {WM_CLOSE, 0, 0, &afx_detail::CallVoid<&ThisClass::OnClose>},
#define ON_WM_SYSCOMMAND()                                                                         \
    {WM_SYSCOMMAND, 0, 0, &afx_detail::CallSysCommand<&ThisClass::OnSysCommand>},
#define ON_WM_QUERYDRAGICON()                                                                      \
    {WM_QUERYDRAGICON, 0, 0, &afx_detail::CallQueryDragIcon<&ThisClass::OnQueryDragIcon>},
#define ON_WM_VSCROLL() {WM_VSCROLL, 0, 0, &afx_detail::CallScroll<&ThisClass::OnVScroll>},
#define ON_WM_DROPFILES() {WM_DROPFILES, 0, 0, &afx_detail::CallDropFiles<&ThisClass::OnDropFiles>},
#define ON_COMMAND(id, memberFxn)                                                                  \
    {WM_COMMAND, 0, static_cast<UINT>(id), &afx_detail::CallVoid<memberFxn>},
#define ON_CONTROL(code, id, memberFxn)                                                            \
    {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), &afx_detail::CallVoid<memberFxn>},
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
