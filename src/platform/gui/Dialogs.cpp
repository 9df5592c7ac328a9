/*
 * Shows a modal Qt message box from Windows-style flags and rings the application beep, counting
 * each ring. An installed handler takes the place of the box and its answer goes back unchanged;
 * the beep doesn't consult it.
 */
#include "platform/gui/Dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/gui/GuiInternal.h"

namespace {
TSystemMessageBoxHandler& Handler()
{
    // Built on the first call, so a handler can be set even during static initialisation; while it
    // is empty, the Qt box is used.
    static TSystemMessageBoxHandler h;
    return h;
}
} // namespace

void SetSystemMessageBoxHandler(TSystemMessageBoxHandler handler) { Handler() = std::move(handler); }

int MessageBox(const std::string& text, const std::string& caption, uint32_t flags)
{
    if (Handler()) return Handler()(text, caption, flags);
    EnsureQtApplication();
    QMessageBox box;
    box.setWindowTitle(ToQString(caption));
    box.setText(ToQString(text));
    // The icon bits are compared as one field: 0x34 gives 0x30 here, a warning, and 0x4 below, Yes
    // and No.
    switch (flags & 0xF0) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct { QMessageBox::StandardButton Button; int Id; } all[] = {
        {QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}, {QMessageBox::Abort, IDABORT},
        {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}, {QMessageBox::Yes, IDYES},
        {QMessageBox::No, IDNO}};
    QMessageBox::StandardButtons buttons;
    switch (flags & 0xF) {
    case MB_OKCANCEL: buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
    case MB_ABORTRETRYIGNORE: buttons = QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore; break;
    case MB_YESNOCANCEL: buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case MB_YESNO: buttons = QMessageBox::Yes | QMessageBox::No; break;
    case MB_RETRYCANCEL: buttons = QMessageBox::Retry | QMessageBox::Cancel; break;
    default: buttons = QMessageBox::Ok; break;
    }
    box.setStandardButtons(buttons);
    // Must come before exec, since changing window flags hides a widget already shown.
    if (flags & MB_TOPMOST) box.setWindowFlag(Qt::WindowStaysOnTopHint);
    const int r = box.exec();
    for (const auto& b : all)
        if (b.Button == r) return b.Id;
    // Reached when exec's result matches no table entry.
    return IDCANCEL;
}

int32_t MessageBeeps = 0;

void MessageBeep(uint32_t)
{
    // Counted for every type, as the argument is ignored.
    ++MessageBeeps;
    EnsureQtApplication();
    QApplication::beep();
}
