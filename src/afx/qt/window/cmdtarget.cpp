#include "afx/qt/window/cmdtarget.h"

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

bool CCmdTarget::DispatchMessage(AfxMessage& msg) {
    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap != nullptr;
         pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* pEntry = pMap->lpEntries; pEntry->pfn != nullptr; ++pEntry) {
            if (pEntry->nMessage != msg.message) {
                continue;
            }
            // Commands match on the notification and the control; ON_COMMAND rows
            // (code 0) also take the menu and accelerator commands of their number.
            if (msg.message == WM_COMMAND &&
                (pEntry->nCode != msg.nCode || pEntry->nID != static_cast<UINT>(msg.wParam))) {
                continue;
            }
            pEntry->pfn(this, msg);
            return true;
        }
    }
    return false;
}
