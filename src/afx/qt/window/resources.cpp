/*
 * Keeps a list of resource tables and looks up dialog templates, strings and icons in them by
 * number. Tables are searched in the order they were added, so the first table that holds a number
 * wins. Icons are built once from their XPM pictures and cached. The cache is emptied by a post
 * routine that runs as the application object goes away.
 */
#include "afx/qt/window/resources.h"

#include <QCoreApplication>
#include <QIcon>
#include <QPixmap>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace {

// A function-local static exists from its first use, whatever the order in which statics are
// initialised.
std::vector<const AFX_RESOURCE_TABLE*>& Tables() {
    static std::vector<const AFX_RESOURCE_TABLE*> tables;
    return tables;
}

// Icons are Qt objects, so they go before the application object does.
std::map<UINT, std::unique_ptr<QIcon>>& IconCache() {
    static std::map<UINT, std::unique_ptr<QIcon>> cache;
    return cache;
}

void ClearIconCache() {
    IconCache().clear();
}

} // namespace

void AfxAddResources(const AFX_RESOURCE_TABLE* pTable) {
    auto& tables = Tables();
    // Tables are compared by address, so a separate table with the same contents is still added.
    if (std::find(tables.begin(), tables.end(), pTable) == tables.end()) {
        tables.push_back(pTable);
    }
}

const DLGTEMPLATE* AfxFindDialogTemplate(UINT nID) {
    for (const AFX_RESOURCE_TABLE* pTable : Tables()) {
        for (int i = 0; i < pTable->nDialogs; ++i) {
            if (pTable->ppDialogs[i]->nID == nID) {
                return pTable->ppDialogs[i];
            }
        }
    }
    return nullptr;
}

const AFX_ICON_RESOURCE* AfxFindIcon(UINT nID) {
    for (const AFX_RESOURCE_TABLE* pTable : Tables()) {
        for (int i = 0; i < pTable->nIcons; ++i) {
            if (pTable->pIcons[i].nID == nID) {
                return &pTable->pIcons[i];
            }
        }
    }
    return nullptr;
}

bool AfxLoadString(UINT nID, CString& strText) {
    for (const AFX_RESOURCE_TABLE* pTable : Tables()) {
        for (int i = 0; i < pTable->nStrings; ++i) {
            if (pTable->pStrings[i].nID == nID) {
                strText = pTable->pStrings[i].pszText;
                return true;
            }
        }
    }
    strText.Empty();
    return false;
}

HICON AfxLoadIcon(UINT nID) {
    auto& cache = IconCache();
    if (auto it = cache.find(nID); it != cache.end()) {
        return it->second.get();
    }
    const AFX_ICON_RESOURCE* pIcon = AfxFindIcon(nID);
    // A QIcon needs an application object; a miss is not cached, so a later call tries again.
    if (pIcon == nullptr || QCoreApplication::instance() == nullptr) {
        return nullptr;
    }
    // Registering only while the cache is empty adds the post routine once each time the cache is
    // first filled.
    if (cache.empty()) {
        qAddPostRoutine(ClearIconCache);
    }
    auto icon = std::make_unique<QIcon>();
    for (int i = 0; i < pIcon->nImages; ++i) {
        icon->addPixmap(QPixmap(pIcon->ppImages[i]));
    }
    HICON hIcon = icon.get();
    cache.emplace(nID, std::move(icon));
    return hIcon;
}
