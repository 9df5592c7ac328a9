#include "platform/gui/ColorDialog.h"

#include <QColorDialog>

#include <cstdio>

namespace {

TColorDialogRunner& Runner()
{
    static TColorDialogRunner runner;
    return runner;
}

QColor ToQColor(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
TColor FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

bool SystemDialog(TColorDialog& Dialog)
{
    const auto& texts = Dialog.GetCustomColors();
    for (int i = 0; i < TColorDialog::MaxCustomColors; ++i) {
        TColor c = RGB(255, 255, 255);
        if (i < static_cast<int>(texts.size())) CustomColorValue(texts[static_cast<size_t>(i)], c);
        QColorDialog::setCustomColor(i, ToQColor(c));
    }
    const QColor chosen = QColorDialog::getColor(ToQColor(Dialog.Color));
    Dialog.ClearCustomColors();
    for (int i = 0; i < TColorDialog::MaxCustomColors; ++i)
        Dialog.AddCustomColor(CustomColorText(FromQColor(QColorDialog::customColor(i))));
    if (!chosen.isValid()) return false;
    Dialog.Color = FromQColor(chosen);
    return true;
}

}  // namespace

bool CustomColorValue(const std::string& Text, TColor& Color)
{
    if (Text.empty() || Text.size() > 6) return false;
    uint32_t v = 0;
    for (char ch : Text) {
        int d;
        if (ch >= '0' && ch <= '9') d = ch - '0';
        else if (ch >= 'A' && ch <= 'F') d = ch - 'A' + 10;
        else if (ch >= 'a' && ch <= 'f') d = ch - 'a' + 10;
        else return false;
        v = v * 16 + static_cast<uint32_t>(d);
    }
    Color = static_cast<TColor>(v);
    return true;
}

std::string CustomColorText(TColor Color)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%06X", static_cast<unsigned>(Color) & 0xFFFFFFu);
    return buf;
}

TColorDialog::TColorDialog(TComponent* AOwner) : TComponent(AOwner) {}

bool TColorDialog::AddCustomColor(const std::string& Text)
{
    TColor c = 0;
    if (static_cast<int>(FCustomColors.size()) >= MaxCustomColors || !CustomColorValue(Text, c)) return false;
    FCustomColors.push_back(CustomColorText(c));
    return true;
}

bool TColorDialog::Execute() { return Runner() ? Runner()(*this) : SystemDialog(*this); }

void SetColorDialogRunner(TColorDialogRunner Value) { Runner() = std::move(Value); }
