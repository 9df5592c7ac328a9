#include "platform/gui/ToolkitDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>

#include "platform/gui/GuiInternal.h"

std::vector<std::string> ToolkitDialogTexts()
{
    std::vector<std::string> texts;
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog) return texts;
    texts.push_back(FromQString(dialog->windowTitle()));
    for (const QLabel* label : dialog->findChildren<QLabel*>())
        if (label->isVisible()) texts.push_back(FromQString(label->text()));
    for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        if (button->isVisible() && !button->text().isEmpty()) texts.push_back(FromQString(button->text()));
    return texts;
}

bool CancelToolkitDialog()
{
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog) return false;
    if (auto* d = qobject_cast<QDialog*>(dialog)) d->reject();
    else dialog->close();
    return true;
}
