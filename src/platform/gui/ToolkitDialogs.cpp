#include "platform/gui/ToolkitDialogs.h"

#include <QAbstractButton>
#include <QAbstractItemView>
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
    // The lists' column titles and cells, as far as they are loaded.
    for (const QAbstractItemView* view : dialog->findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* model = view->model();
        if (!view->isVisible() || !model) continue;
        const QModelIndex root = view->rootIndex();
        for (int c = 0; c < model->columnCount(root); ++c) {
            texts.push_back(FromQString(model->headerData(c, Qt::Horizontal).toString()));
            for (int r = 0; r < model->rowCount(root); ++r)
                texts.push_back(FromQString(model->index(r, c, root).data().toString()));
        }
    }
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
