/*
 * Wraps a QPushButton as a button whose kind fixes its caption, icon and modal result. SetKind and
 * SetGlyph change the button's own state first and then have the bridge, if there is one, copy
 * caption and icon into the widget. A click on the widget comes back as a CN_COMMAND message to
 * the button. Click puts the help and close actions around the inherited click.
 */
#include "platform/gui/BitBtn.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>

#include "platform/gui/Forms.h"
#include "platform/gui/GuiInternal.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"

namespace {

constexpr intptr_t BitBtnClicked = 0;

class TBitBtnBridge : public TWidgetBridge {
public:
    explicit TBitBtnBridge(TBitBtn* b) : TWidgetBridge(b), Button(b) { OwnPainted = false; }
    QWidget* MakeWidget(QWidget* parent) override
    {
        auto* w = new QPushButton(parent);
        // Inside a QDialog a push button is auto-default unless told otherwise, and Enter could
        // then press it without SetDefault.
        w->setAutoDefault(false);
        QObject::connect(w, &QPushButton::clicked, [this] { SendMessage(Button, CN_COMMAND, BitBtnClicked, 0); });
        return w;
    }
    void SyncText() override
    {
        auto* w = static_cast<QPushButton*>(Widget);
        if (!w) return;
        w->setText(ToQString(Button->GetCaption()));
        w->setIcon(Icon());
    }
    QIcon Icon() const
    {
        switch (Button->GetKind()) {
        case bkOK: return QApplication::style()->standardIcon(QStyle::SP_DialogOkButton);
        case bkCancel: return QApplication::style()->standardIcon(QStyle::SP_DialogCancelButton);
        case bkHelp: return QApplication::style()->standardIcon(QStyle::SP_DialogHelpButton);
        case bkClose: return QApplication::style()->standardIcon(QStyle::SP_DialogCloseButton);
        case bkCustom: break;
        }
        // Only bkCustom gets here; a glyph set on another kind is kept but not shown.
        const TBitmap* g = Button->GetGlyph();
        if (g->GetEmpty()) return {};
        // The icon holds a copy of the pixels, so a new glyph shows only after another SyncText.
        return QIcon(QPixmap::fromImage(*g->Buffer().Image));
    }
    intptr_t DialogCode() const override
    {
        return DLGC_BUTTON | (Button->GetDefault() ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    }
    TBitBtn* Button;
};

} // namespace

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner), FGlyph(std::make_unique<TBitmap>()) {}

TBitBtn::~TBitBtn() = default;

std::unique_ptr<TWidgetBridge> TBitBtn::CreateBridge() { return std::make_unique<TBitBtnBridge>(this); }

void TBitBtn::SetKind(TBitBtnKind Value)
{
    FKind = Value;
    switch (Value) {
    case bkOK:
        SetCaption(LoadStr(SOKButton));
        ModalResult = mrOk;
        SetDefault(true);
        break;
    case bkCancel:
        SetCaption(LoadStr(SCancelButton));
        ModalResult = mrCancel;
        Cancel = true;
        break;
    case bkHelp:
        SetCaption(LoadStr(SHelpButton));
        ModalResult = mrNone;
        break;
    case bkClose:
        SetCaption(LoadStr(SCloseButton));
        ModalResult = mrNone;
        Cancel = true;
        break;
    // Going to bkCustom keeps the caption, modal result and flags that are set at that time.
    case bkCustom: break;
    }
    if (auto* b = static_cast<TBitBtnBridge*>(Bridge())) b->SyncText();
}

void TBitBtn::SetGlyph(const TBitmap& Value)
{
    FGlyph->Assign(Value);
    if (auto* b = static_cast<TBitBtnBridge*>(Bridge())) b->SyncText();
}

void TBitBtn::Click()
{
    if (FKind == bkHelp && Application) Application->HelpContext(HelpContext);
    TButton::Click();
    // Closing comes last, after the inherited click has run; without a parent form nothing is
    // closed.
    if (FKind == bkClose)
        if (TCustomForm* form = GetParentForm(this)) form->Close();
}
