#pragma once
// A browser control for short HTML pages: the page is fetched through the HTTP client and shown
// as rich text. Scripts never run and nothing but the page itself is fetched; every address the
// control is about to open, the links of its pages included, goes through OnBeforeNavigate2.
#include <functional>
#include <memory>
#include <string>

#include "platform/gui/Controls.h"
#include "platform/net/Http.h"

class TWebBrowser : public TWinControl {
public:
    explicit TWebBrowser(TComponent* AOwner);
    ~TWebBrowser() override;

    // Cancel set by the handler drops the navigation; the page shown stays.
    std::function<void(TObject* Sender, const std::string& Url, bool& Cancel)> OnBeforeNavigate2;
    // A navigation ended: the page is shown (an empty one when it could not be fetched).
    TNotifyEvent OnDocumentComplete;
    std::string UserAgent;
    // Used when UseProxy is set.
    THttpProxy Proxy;
    bool UseProxy = false;

    // Opens the address after OnBeforeNavigate2 agreed. Only http and https addresses are
    // fetched; the message loop runs meanwhile, and a later navigation wins over this one.
    void Navigate(const std::string& Url);
    std::string GetLocationURL() const { return FUrl; }
    const std::string& GetDocumentHtml() const { return FHtml; }
    // The page's text as shown, without markup.
    std::string GetDocumentText() const;
    // The absolute address of a link of the page (relative to the page's address).
    std::string ResolveLink(const std::string& Href) const;
    // Internal: a link of the page was activated.
    void LinkActivated(const std::string& Href);

protected:
    std::unique_ptr<TWidgetBridge> CreateBridge() override;
    void CreateWnd() override;

private:
    void ShowHtml();
    std::string FUrl;
    std::string FHtml;
    unsigned FStamp = 0;
    std::shared_ptr<bool> FAlive;
};
