#include "platform/gui/RadioButton.h"

#include <QRadioButton>
#include <QSignalBlocker>

#include "platform/gui/GuiInternal.h"

namespace {

// The notification of a clicked button (WParam of CN_COMMAND).
constexpr intptr_t ButtonClicked = 0;

class TRadioBridge : public TWidgetBridge {
public:
    explicit TRadioBridge(TRadioButton* b) : TWidgetBridge(b), Button(b) { OwnPainted = false; }
    QWidget* MakeWidget(QWidget* parent) override
    {
        auto* w = new QRadioButton(parent);
        // The control decides which button of the group is checked.
        w->setAutoExclusive(false);
        QObject::connect(w, &QRadioButton::clicked, [this] { SendMessage(Button, CN_COMMAND, ButtonClicked, 0); });
        return w;
    }
    void SyncText() override
    {
        if (auto* w = static_cast<QRadioButton*>(Widget)) w->setText(ToQString(Button->GetCaption()));
    }
    void SyncState()
    {
        auto* w = static_cast<QRadioButton*>(Widget);
        if (!w) return;
        const QSignalBlocker block(w);
        w->setChecked(Button->GetChecked());
    }
    intptr_t DialogCode() const override { return DLGC_BUTTON | DLGC_RADIOBUTTON; }
    TRadioButton* Button;
};

} // namespace

TRadioButton::TRadioButton(TComponent* AOwner) : TWinControl(AOwner)
{
    ControlStyle &= ~(csClickEvents | csCaptureMouse | csDoubleClicks);
    FWidth = 113;
    FHeight = 17;
    SetTabStop(true);
}

std::unique_ptr<TWidgetBridge> TRadioButton::CreateBridge() { return std::make_unique<TRadioBridge>(this); }
void TRadioButton::CreateWnd() { SyncState(); }

void TRadioButton::SyncState()
{
    if (Bridge()) static_cast<TRadioBridge*>(Bridge())->SyncState();
}

void TRadioButton::SetChecked(bool v)
{
    if (v == FChecked) {
        SyncState();
        return;
    }
    FChecked = v;
    SyncState();
    if (!v) return;
    if (TWinControl* p = GetParent()) {
        for (int i = 0; i < p->ControlCount(); ++i) {
            auto* other = dynamic_cast<TRadioButton*>(p->Controls(i));
            if (other && other != this) other->SetChecked(false);
        }
    }
    Click();
}

void TRadioButton::Dispatch(TMessage& m)
{
    if (m.Msg == CN_COMMAND && m.WParam == ButtonClicked) {
        SetChecked(true);
        return;
    }
    TWinControl::Dispatch(m);
    if (m.Msg == CM_ENABLEDCHANGED) SyncState();
}
