// Containers, buttons, bevels, shapes and notebooks that follow a record field.
#include "datafw/JwDBContainers.h"

#include "datafw/JwDBEdit.h"
#include "datafw/JwDBLabels.h"
#include "platform/gui/Messages.h"

namespace {
// Accepts whatever field it is given, null included, because the pointer is never looked at. The
// controls below pass it to their choice binding as the field test.
bool ContainersAnyField(const TCustomJwField*) { return true; }
} // namespace

// ------------------------------------------------------------------ containers and buttons

template <class TBase>
TJwDBFieldFollower<TBase>::TJwDBFieldFollower(TComponent* AOwner)
    : TBase(AOwner), TJwDBChoiceBinding(this, ContainersAnyField, std::string())
{
}

template <class TBase> TJwDBFieldFollower<TBase>::~TJwDBFieldFollower() = default;

template <class TBase> void TJwDBFieldFollower<TBase>::SetJwField(TJwField0* Value)
{
    if (Rebind(Value)) UpdateFromField(false);
}

// The State argument is ignored: value and state share this one refresh, so a caller may pass
// either.
template <class TBase> void TJwDBFieldFollower<TBase>::UpdateFromField(bool)
{
    if (TCustomJwField* f = GetField()) {
        // With FVisibleAsField off, a bound control keeps the visibility it has; enabled state and
        // caption still follow the field.
        if (FVisibleAsField) this->SetVisible(TJwFieldBinding::VisibleByField(f));
        this->SetEnabled(f->GetEnabled());
        if (FFieldCaption) this->SetCaption(f->GetCaption());
    } else if (this->HasState(csDesigning)) {
        this->SetVisible(true);
        this->SetEnabled(true);
    } else {
        this->SetVisible(false);
    }
    if (this->GetVisible()) this->Invalidate();
}

template <class TBase> void TJwDBFieldFollower<TBase>::SetFieldCaption(bool Value)
{
    if (Value == FFieldCaption) return;
    FFieldCaption = Value;
    UpdateFromField(false);
}

template <class TBase> void TJwDBFieldFollower<TBase>::SetVisibleAsField(bool Value)
{
    if (Value == FVisibleAsField) return;
    FVisibleAsField = Value;
    // Only the field's own visible flag counts here. The rules that hide controls of empty or
    // default fields are part of VisibleByField and come in with the next UpdateFromField.
    if (TCustomJwField* f = GetField(); Value && f) this->SetVisible(f->GetVisible());
}

// The member bodies are in this source file, so each base the header derives from must be
// instantiated here. A follower on a new base needs its own line, or its users fail to link.
template class TJwDBFieldFollower<TCustomJwGroupBox>;
template class TJwDBFieldFollower<TJwPanel>;
template class TJwDBFieldFollower<TJwSpeedButton>;
template class TJwDBFieldFollower<TBitBtn>;

void TCustomJwDBPanel::UpdateFromField(bool State)
{
    TCustomJwField* f = GetField();
    // The colours are set before the inherited refresh, so the repaint at its end already shows
    // them. A field colour of clNone is skipped and leaves the panel's present colour in place.
    if (f && FFieldColor) {
        // Taken as the field gives them: the panel is no edit that needs screen colours.
        if (f->GetBackGroundColor() != clNone) SetColor(f->GetBackGroundColor());
        if (f->GetFontColor() != clNone) Font->SetColor(f->GetFontColor());
    }
    TJwDBFieldFollower::UpdateFromField(State);
}

void TCustomJwDBPanel::SetFieldColor(bool Value)
{
    if (Value == FFieldColor) return;
    FFieldColor = Value;
    UpdateFromField(false);
}

// ------------------------------------------------------------------------------------ bevel

TJwDBBevel::TJwDBBevel(TComponent* AOwner)
    : TGraphicControl(AOwner), TJwDBChoiceBinding(this, ContainersAnyField, std::string())
{
    ControlStyle |= csReplicatable;
    FWidth = 50;
    FHeight = 50;
}

TJwDBBevel::~TJwDBBevel() = default;

void TJwDBBevel::Dispatch(TMessage& Message)
{
    // A non-zero result for CM_HINTSHOW tells the VCL not to show the hint.
    if (Message.Msg == CM_HINTSHOW && !OwnHintsEnabled()) {
        Message.Result = 1;
        return;
    }
    TGraphicControl::Dispatch(Message);
}

void TJwDBBevel::SetJwField(TJwField0* Value)
{
    if (Rebind(Value)) UpdateFromField(false);
}

void TJwDBBevel::UpdateFromField(bool) { ShowAsDesignedOrByField(this, GetField()); }

void TJwDBBevel::SetShape(TBevelShape Value)
{
    if (Value == FShape) return;
    FShape = Value;
    Invalidate();
}

void TJwDBBevel::SetStyle(TBevelStyle Value)
{
    if (Value == FStyle) return;
    FStyle = Value;
    Invalidate();
}

void TJwDBBevel::Paint()
{
    TCanvas& c = *Canvas();
    const bool designing = HasState(csDesigning);
    const int w = GetWidth(), h = GetHeight();
    // The spacer is outlined only in the designer. At run time it reaches the empty bsSpacer case
    // below and draws nothing.
    if (designing && FShape == bsSpacer) {
        c.Pen->SetStyle(psDot);
        c.Pen->SetMode(pmXor);
        c.Pen->SetColor(static_cast<TColor>(16767182));
        c.Brush->SetStyle(bsClear);
        c.Rectangle(0, 0, w, h);
        return;
    }
    // Undoes the dotted XOR pen and clear brush that the spacer branch may have left on the
    // canvas, for instance after the shape was changed in the designer. That branch runs only
    // while designing, so run time needs no reset.
    if (designing) {
        c.Pen->SetStyle(psSolid);
        c.Pen->SetMode(pmCopy);
        c.Pen->SetColor(clBlack);
        c.Brush->SetStyle(bsSolid);
    }
    c.Pen->SetWidth(1);
    // Lowered puts the shadow on the left and top and the highlight on the right and bottom;
    // raised swaps the two.
    const TColor first = FStyle == bsLowered ? clBtnShadow : clBtnHighlight;
    const TColor second = FStyle == bsLowered ? clBtnHighlight : clBtnShadow;
    // The left and top edges in the first colour, the right and bottom ones in the second.
    auto box = [&](int l, int t, int r, int b, TColor topLeft, TColor bottomRight) {
        c.Pen->SetColor(topLeft);
        c.Polyline({Point(l, b), Point(l, t), Point(r, t)});
        c.Pen->SetColor(bottomRight);
        // A polyline leaves out its last pixel, so it runs on to l - 1 to colour the corner (l,
        // b). For a box from 0 to 49 it ends at (-1, 49), and pixel (0, 49) takes the second
        // colour.
        c.Polyline({Point(r, t), Point(r, b), Point(l - 1, b)});
    };
    auto line = [&](int x1, int y1, int x2, int y2, TColor color) {
        c.Pen->SetColor(color);
        c.MoveTo(x1, y1);
        c.LineTo(x2, y2);
    };
    switch (FShape) {
    case bsBox: box(0, 0, w - 1, h - 1, first, second); break;
    case bsFrame:
        // Two one-colour rectangles shifted by one pixel give the etched look. With a width of 50,
        // the second colour has its sides at x = 1 and 49, then the first colour goes over it at x
        // = 0 and 48. The order matters where the two cross.
        box(1, 1, w - 1, h - 1, second, second);
        box(0, 0, w - 2, h - 2, first, first);
        break;
    case bsTopLine:
        // LineTo leaves out its end point, so a line to w covers the pixels 0 to w - 1. The four
        // line shapes each use two adjacent lines, first colour on the left or top.
        line(0, 0, w, 0, first);
        line(0, 1, w, 1, second);
        break;
    case bsBottomLine:
        line(0, h - 2, w, h - 2, first);
        line(0, h - 1, w, h - 1, second);
        break;
    case bsLeftLine:
        line(0, 0, 0, h, first);
        line(1, 0, 1, h, second);
        break;
    case bsRightLine:
        line(w - 2, 0, w - 2, h, first);
        line(w - 1, 0, w - 1, h, second);
        break;
    case bsSpacer: break;
    }
}

// ------------------------------------------------------------------------------------ shape

TJwDBShape::TJwDBShape(TComponent* AOwner)
    : TJwShape(AOwner), TJwDBChoiceBinding(this, ContainersAnyField, std::string())
{
}

TJwDBShape::~TJwDBShape() = default;

void TJwDBShape::SetJwField(TJwField0* Value)
{
    if (Rebind(Value)) UpdateFromField(false);
}

void TJwDBShape::UpdateFromField(bool) { ShowAsDesignedOrByField(this, GetField()); }

void TJwDBShape::Paint()
{
    if (GetField() || HasState(csDesigning)) TJwShape::Paint();
}

// --------------------------------------------------------------------------------- notebook

TJwDBNotebook::TJwDBNotebook(TComponent* AOwner)
    : TJwNotebook(AOwner), TJwDBChoiceBinding(this, ContainersAnyField, std::string())
{
}

TJwDBNotebook::~TJwDBNotebook() = default;

void TJwDBNotebook::SetJwField(TJwField0* Value)
{
    if (Rebind(Value)) UpdateFromField(false);
}

void TJwDBNotebook::UpdateFromField(bool) { ShowAsDesignedOrByField(this, GetField()); }
