#include "platform/gui/WebBrowser.h"

#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

#include "platform/gui/GuiInternal.h"

namespace {

// Nothing but the page is loaded: no pictures, style sheets or frames from anywhere.
class TPageView : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

class TWebBrowserBridge : public TWidgetBridge {
public:
    explicit TWebBrowserBridge(TWebBrowser* b) : TWidgetBridge(b), Browser(b) { OwnPainted = false; }
    QWidget* MakeWidget(QWidget* parent) override
    {
        auto* w = new TPageView(parent);
        w->setOpenLinks(false);
        w->setOpenExternalLinks(false);
        w->setFrameShape(QFrame::NoFrame);
        QObject::connect(w, &QTextBrowser::anchorClicked, [this](const QUrl& url) {
            if (!Detached) Browser->LinkActivated(FromQString(url.toString()));
        });
        return w;
    }
    void SetHtml(const std::string& html)
    {
        if (auto* w = static_cast<QTextBrowser*>(Widget)) w->setHtml(ToQString(html));
    }

protected:
    void Detaching() override { Browser = nullptr; }

private:
    TWebBrowser* Browser;
};

}  // namespace

TWebBrowser::TWebBrowser(TComponent* AOwner) : TWinControl(AOwner), FAlive(std::make_shared<bool>(true))
{
    SetBounds(0, 0, 300, 200);
}

TWebBrowser::~TWebBrowser() { *FAlive = false; }

std::unique_ptr<TWidgetBridge> TWebBrowser::CreateBridge() { return std::make_unique<TWebBrowserBridge>(this); }

void TWebBrowser::CreateWnd() { ShowHtml(); }

void TWebBrowser::ShowHtml()
{
    if (auto* b = static_cast<TWebBrowserBridge*>(Bridge())) b->SetHtml(FHtml);
}

std::string TWebBrowser::GetDocumentText() const
{
    QTextDocument doc;
    doc.setHtml(ToQString(FHtml));
    return FromQString(doc.toPlainText());
}

std::string TWebBrowser::ResolveLink(const std::string& Href) const
{
    const QUrl link(ToQString(Href));
    if (FUrl.empty() || !link.isRelative()) return Href;
    return FromQString(QUrl(ToQString(FUrl)).resolved(link).toString());
}

void TWebBrowser::LinkActivated(const std::string& Href) { Navigate(ResolveLink(Href)); }

void TWebBrowser::Navigate(const std::string& Url)
{
    bool cancel = false;
    if (OnBeforeNavigate2) OnBeforeNavigate2(this, Url, cancel);
    if (cancel) return;
    const unsigned stamp = ++FStamp;
    const std::string scheme = FromQString(QUrl(ToQString(Url)).scheme().toLower());
    std::string body, error;
    const auto alive = FAlive;
    if (!(scheme == "http" || scheme == "https") ||
        !HttpGet(Url, UserAgent, body, error, {}, UseProxy ? &Proxy : nullptr))
        body.clear();
    // The message loop ran meanwhile: the control may be gone, or a later navigation has the
    // last word.
    if (!*alive || stamp != FStamp) return;
    FUrl = Url;
    FHtml = body;
    ShowHtml();
    if (OnDocumentComplete) OnDocumentComplete(this);
}
