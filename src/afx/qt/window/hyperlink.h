#pragma once

#include "afx/qt/window/controls.h"

// A static text shown as a link: underlined in link colour, a pointing hand and the
// address as its tooltip. A click opens the address in the user's web browser.
class CXHyperLink : public CStatic {
public:
    CXHyperLink() = default;

    void SetURL(const CString& strURL);
    const CString& GetURL() const { return m_strURL; }

protected:
    void PreSubclassWindow() override;

private:
    void Open() const;
    void ShowLinkLook();

    CString m_strURL;
};
