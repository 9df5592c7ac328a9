/*
 * Opens a link through a replaceable opener, or through the desktop services while that opener is
 * empty, and builds file URLs for local paths.
 */
#include "platform/gui/Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QString>
#include <QUrl>

namespace {

TUrlOpener& Opener()
{
    static TUrlOpener opener;
    return opener;
}

bool DesktopOpenUrl(const std::string& Url)
{
    // The desktop services need a GUI application; without one there is nothing to ask.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    const QUrl url(QString::fromStdString(Url), QUrl::TolerantMode);
    // A text without a scheme, such as "readme.txt", names no handler and is refused before the
    // desktop is asked.
    if (!url.isValid() || url.scheme().isEmpty()) return false;
    return QDesktopServices::openUrl(url);
}

}  // namespace

bool ShellOpenUrl(const std::string& Url)
{
    if (Opener()) return Opener()(Url);
    return DesktopOpenUrl(Url);
}

std::string LocalFileUrl(const std::string& Path)
{
    const QString absolute = QFileInfo(QString::fromStdString(Path)).absoluteFilePath();
    return QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded).toStdString();
}

void SetUrlOpener(TUrlOpener Opener_)
{
    Opener() = std::move(Opener_);
}
