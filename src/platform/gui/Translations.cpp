#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "platform/gui/GuiInternal.h"

void InstallToolkitTranslations()
{
    // The program speaks Russian whatever the desktop's language, and so do the toolkit's own
    // dialogs (files, printers, page set-up) and the texts it passes on (network and XML errors).
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load("qtbase_ru", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}
