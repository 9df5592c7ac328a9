#include "platform/gui/HelpViewer.h"

#include <QAction>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/gui/GuiInternal.h"
#include "platform/gui/Shell.h"

namespace {

class THelpWindow : public QWidget {
public:
    THelpWindow()
    {
        setWindowTitle(QStringLiteral("Справка"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* bar = new QToolBar(this);
        Browser = new QTextBrowser(this);
        // Every link is looked at first: the pages' own are shown here, the rest outside.
        Browser->setOpenLinks(false);
        layout->addWidget(bar);
        layout->addWidget(Browser);
        QAction* back = bar->addAction(QStringLiteral("Назад"));
        QAction* forward = bar->addAction(QStringLiteral("Вперед"));
        QAction* contents = bar->addAction(QStringLiteral("Содержание"));
        back->setEnabled(false);
        forward->setEnabled(false);
        QObject::connect(back, &QAction::triggered, Browser, &QTextBrowser::backward);
        QObject::connect(forward, &QAction::triggered, Browser, &QTextBrowser::forward);
        QObject::connect(contents, &QAction::triggered, Browser, &QTextBrowser::home);
        QObject::connect(Browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
        QObject::connect(Browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
        QObject::connect(Browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { Follow(url); });
        resize(860, 720);
    }

    void Follow(const QUrl& link)
    {
        const QUrl target = Browser->source().resolved(link);
        if (target.isLocalFile())
            Browser->setSource(target);
        else
            ShellOpenUrl(FromQString(target.toString(QUrl::FullyEncoded)));
    }

    QTextBrowser* Browser;
};

QPointer<THelpWindow>& Window()
{
    // The window lives as long as the application object, which lives until the process ends.
    static QPointer<THelpWindow> window;
    return window;
}

THelpPageShower& Shower()
{
    static THelpPageShower shower;
    return shower;
}

bool ShowInWindow(const std::string& Path)
{
    const QFileInfo file(ToQString(Path));
    if (!file.isFile()) return false;
    EnsureQtApplication();
    if (!Window()) Window() = new THelpWindow;
    THelpWindow& w = *Window();
    w.Browser->setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
    w.show();
    w.raise();
    w.activateWindow();
    return true;
}

}  // namespace

bool ShowHelpPage(const std::string& Path)
{
    if (Shower()) return Shower()(Path);
    return ShowInWindow(Path);
}

void SetHelpPageShower(THelpPageShower Shower_) { Shower() = std::move(Shower_); }

std::string ShownHelpPage()
{
    if (!Window() || !Window()->isVisible()) return {};
    return FromQString(Window()->Browser->source().toLocalFile());
}

std::string ShownHelpText()
{
    if (!Window() || !Window()->isVisible()) return {};
    return FromQString(Window()->Browser->toPlainText());
}

void FollowHelpLink(const std::string& Href)
{
    if (Window() && Window()->isVisible()) Window()->Follow(QUrl(ToQString(Href)));
}

void CloseHelpWindow()
{
    if (Window()) Window()->hide();
}
