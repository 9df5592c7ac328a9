// Labels and an image bound to a record field.
#include "datafw/JwDBLabels.h"

#include <algorithm>

#include "datafw/JwDBEdit.h"
#include "datafw/LookUp.h"
#include "foundation/DrawRoutines.h"
#include "foundation/MarkedText.h"
#include "foundation/SharedUtils.h"
#include "foundation/PictureDrawing.h"
#include "platform/gui/Messages.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/SysUtils.h"

// Shared by the plain label and the image, which take only their visibility from the field.
void ShowAsDesignedOrByField(TControl* Control, TCustomJwField* Field)
{
    const bool designing = Control->HasState(csDesigning);
    // The condition groups as (!Field || designing), so an unbound control at run time gets false,
    // and VisibleByField is never reached with a null field.
    Control->SetVisible(!Field || designing ? designing : TJwFieldBinding::VisibleByField(Field));
}

namespace {
// The field filter given to the binding by the label, caption label and image constructors; it
// accepts every field, since these controls only display.
bool LabelsAnyField(const TCustomJwField*) { return true; }
} // namespace

// ------------------------------------------------------------------------------------ label

TJwDBLabel::TJwDBLabel(TComponent* AOwner)
    : TCustomJwLabel(AOwner), TJwDBChoiceBinding(this, LabelsAnyField, std::string())
{
    // Hidden from the start, so a label that is never bound does not show at run time; the first
    // UpdateFromField decides anew.
    SetVisible(false);
}

TJwDBLabel::~TJwDBLabel() = default;

void TJwDBLabel::SetJwField(TJwField0* Value)
{
    // The refresh runs only when Rebind reports true. The argument does not matter here, as this
    // class's UpdateFromField ignores it.
    if (Rebind(Value)) UpdateFromField(false);
}

void TJwDBLabel::UpdateFromField(bool) { ShowAsDesignedOrByField(this, GetField()); }

// ------------------------------------------------------------------------- caption labels

TCustomDBCaptionLabel::TCustomDBCaptionLabel(TComponent* AOwner)
    : TCustomJwLabel(AOwner), TJwDBChoiceBinding(this, LabelsAnyField, std::string())
{
    SetVisible(false);
}

TCustomDBCaptionLabel::~TCustomDBCaptionLabel() = default;

void TCustomDBCaptionLabel::SetJwField(TJwField0* Value)
{
    if (Rebind(Value)) UpdateFromField(false);
}

std::string TCustomDBCaptionLabel::GetLabelText() const
{
    TCustomJwField* f = GetField();
    const std::string text = f ? FieldText(f) : std::string();
    // Trim is used for the test only: a text of blanks also gets the placeholder, which keeps the
    // label visible and selectable on the form, while at run time the text is returned untrimmed.
    if (HasState(csDesigning) && Trim(text).empty()) return "??";
    return text;
}

// While designing, the label is shown and enabled whatever the field says. At run time a bound
// field decides through ApplyVisibility, and an unbound label is hidden.
void TCustomDBCaptionLabel::UpdateFromField(bool)
{
    TCustomJwField* f = GetField();
    if (HasState(csDesigning)) {
        SetVisible(true);
        SetEnabled(true);
    } else if (f) {
        ApplyVisibility(f);
    } else {
        SetVisible(false);
    }
    // Runs after all three branches, because the text may have changed its length; the size is
    // settled before the repaint is requested.
    AdjustBounds();
    Invalidate();
}

std::string TJwDBCaptionLabel::FieldText(TCustomJwField* Field) const { return Field->GetCaption(); }

std::string TJwDBUnitsLabel::FieldText(TCustomJwField* Field) const { return Field->GetUnits(); }

std::string TJwDBCaptionUnitsLabel::FieldText(TCustomJwField* Field) const
{
    const std::string caption = Field->GetCaption();
    const std::string units = Field->GetUnits();
    // Without units the caption stands alone, and without a caption the result is empty: units are
    // never shown by themselves.
    if (caption.empty() || units.empty()) return caption;
    // With the caption "Length", the units "mm" and the default separator, the result is "Length!=
    // mm".
    return caption + "!=" + FUnitsSeparator + units;
}

void TJwDBCaptionUnitsLabel::SetUnitsSeparator(const std::string& Value)
{
    if (Value == FUnitsSeparator) return;
    FUnitsSeparator = Value;
    // While the form is still loading, the new separator is only stored and no repaint is
    // requested.
    if (!HasState(csLoading)) Invalidate();
}

// ------------------------------------------------------------------------------- text label

std::string TJwDBTextLabel::FieldText(TCustomJwField* Field) const
{
    std::string text = Field->GetDisplayText();
    // GetDisplayText answers in the field's own style, so a second call is needed only when the
    // label uses another one; it receives the text by reference and may replace it.
    if (Field->GetDisplayStyle() != FDisplayStyle) Field->GetStyleText(FDisplayStyle, text);
    return text;
}

void TJwDBTextLabel::SetDisplayStyle(TDisplayStyle Value)
{
    if (Value == FDisplayStyle) return;
    FDisplayStyle = Value;
    Invalidate();
}

void TJwDBTextLabel::SetFieldDisplayStyle(bool Value)
{
    if (Value == FFieldDisplayStyle) return;
    FFieldDisplayStyle = Value;
    TCustomJwField* f = GetField();
    // Switching on copies the field's style at once, while the colours follow with the next
    // UpdateFromField. Switching off keeps the style last taken.
    if (Value && f) SetDisplayStyle(f->GetDisplayStyle());
}

void TJwDBTextLabel::SetFieldAlignment(bool Value)
{
    if (Value == FFieldAlignment) return;
    FFieldAlignment = Value;
    if (Value) TakeFieldAlignment(GetField());
}

void TJwDBTextLabel::TakeFieldAlignment(TCustomJwField* Field)
{
    if (Field) SetAlignment(FieldAlignmentToAlignment(Field->GetAlignment()));
}

void TJwDBTextLabel::UpdateFromField(bool State)
{
    if (TCustomJwField* f = GetField()) {
        if (FFieldDisplayStyle) {
            // Written directly and not through SetDisplayStyle, as the inherited update at the end
            // repaints anyway.
            FDisplayStyle = f->GetDisplayStyle();
            const TColor back = f->GetBackGroundColor();
            // A field without a background colour leaves the label's colour as it is, whereas a
            // missing font colour below falls back to clWindowText.
            if (back != clNone) SetColor(NearestScreenColor(back));
            const TColor fore = f->GetFontColor();
            Font->SetColor(fore == clNone ? clWindowText : NearestScreenColor(fore));
        }
        if (FFieldAlignment) TakeFieldAlignment(f);
    }
    // Comes last, because it calls AdjustBounds, which measures with the font and places by the
    // alignment set above.
    TCustomDBCaptionLabel::UpdateFromField(State);
}

// Integer division: a font size of 8 gives 2 pixels, a size of 10 gives 3.
int TJwDBTextLabel::Spacing() const { return Font->GetSize() / 5 + 1; }

TCustomLookUp* TJwDBTextLabel::DrawingLookUp(TCustomJwField* Field) const
{
    // Both conditions must hold, a field of the look-up kind and a look-up that draws its own
    // items; otherwise Paint uses the general drawing by style.
    if (Field->GetKind() != fkLookUp) return nullptr;
    TCustomLookUp* look = Field->GetLookUp();
    return look && look->GetDrawStyle() == ldsLookUpDraw ? look : nullptr;
}

void TJwDBTextLabel::Paint()
{
    TCustomJwField* f = GetField();
    if (!f) {
        TCustomDBCaptionLabel::Paint();
        return;
    }
    const TOwnerDrawState state = f->GetEnabled() ? 0 : odDisabled;
    const uint32_t flags = GetWordWrap() ? 16 : 0;
    TCanvas& c = *Canvas();
    c.Font->Assign(*Font);
    const TRect client = GetClientRect();
    // A transparent label skips the fill, so what lies behind it stays visible.
    if (!GetTransparent()) {
        c.Brush->SetStyle(bsSolid);
        c.Brush->SetColor(GetColor());
        c.FillRect(client);
    }
    // The clear brush keeps the text output from filling its own background over what is already
    // there.
    c.Brush->SetStyle(bsClear);
    const int align = GetAlignment();
    if (TCustomLookUp* look = DrawingLookUp(f)) {
        const int index = f->GetLookUpIndex();
        // A negative index means that there is no item to draw; control then falls through to the
        // drawing by style below.
        if (index >= 0) {
            look->DrawItem(this, c, FDisplayStyle, index, Spacing(), client, align, state, PictureWidth);
            return;
        }
    }
    TRect inner = client;
    // Only the picture styles use this rectangle, one pixel smaller on each side; a client area of
    // 100 by 20 leaves 98 by 18. The glyph and text styles get the whole client area.
    InflateRect(inner, -1, -1);
    // Styles without a caption pass an empty string, styles with one pass GetLabelText, and the
    // pure text styles pass no glyph.
    switch (FDisplayStyle) {
    case dsGlyph:
        DrawGlyphAndCaption(c, Spacing(), client, flags, PictureWidth, state, align, std::string(), f->GetGlyph());
        break;
    case dsCaptionGlyph:
    case dsIdStrGlyph:
    case dsIdGlyph:
        DrawGlyphAndCaption(c, Spacing(), client, flags, PictureWidth, state, align, GetLabelText(), f->GetGlyph());
        break;
    case dsPicture:
        DrawCatItemPicture(c, Spacing(), inner, f->GetGlyphObject(), std::string(), align, state, PictureWidth, flags);
        break;
    case dsCaptionPicture:
    case dsIdStrPicture:
    case dsIdPicture:
        DrawCatItemPicture(c, Spacing(), inner, f->GetGlyphObject(), GetLabelText(), align, state, PictureWidth, flags);
        break;
    case dsCaption:
    case dsIdStr:
    case dsId:
        DrawGlyphAndCaption(c, Spacing(), client, flags, PictureWidth, state, align, GetLabelText(), nullptr);
        break;
    }
}

void TJwDBTextLabel::AdjustBounds()
{
    // With automatic sizing off the bounds belong to the form, and while the control is being read
    // or destroyed they must not be touched.
    if (!GetAutoSize() || HasState(csReading | csDestroying)) return;
    TCustomJwField* f = GetField();
    if (!f) {
        TCustomDBCaptionLabel::AdjustBounds();
        return;
    }
    TCanvas& c = *Canvas();
    // The canvas must carry the label's font before anything is measured, as Paint draws with the
    // same font.
    c.Font->Assign(*Font);
    int w = 0, h = 0;
    // The painter sets the text 2 pixels in from either edge: without them the last letter
    // would be cut.
    auto measureText = [&] {
        // DT_CALCRECT measures without drawing and resizes the rectangle. It starts from the
        // present client area, so with word wrap the text breaks at the current width.
        TRect r = GetClientRect();
        DoDrawText(r, DT_EXPANDTABS | DT_CALCRECT | (GetWordWrap() ? uint32_t(DT_WORDBREAK) : 0u));
        // The font is set again after DoDrawText, so that MarkedTextWidth measures with the
        // label's own font.
        c.Font->Assign(*Font);
        w = std::max(r.Width(), MarkedTextWidth(c, GetLabelText())) + 4;
        h = r.Height();
    };
    const TDisplayStyle style = f->GetDisplayStyle();
    if (f->GetKind() == fkLookUp && f->GetLookUp()) {
        int pictureWidth = 0;
        f->GetLookUp()->MeasureItem(this, c, style, f->GetAsInteger(), w, h, pictureWidth);
    } else {
        c.Font->Assign(*Font);
        switch (style) {
        case dsCaption:
        case dsIdStr:
        case dsId: measureText(); break;
        case dsGlyph:
            // Without a glyph both sizes stay 0 and the label shrinks to nothing; a PictureWidth
            // of 1 or more replaces the glyph's own width.
            if (const TBitmap* g = f->GetGlyph()) {
                h = g->GetHeight();
                w = PictureWidth >= 1 ? PictureWidth : g->GetWidth();
            }
            break;
        case dsPicture:
            if (f->GetGlyphObject()) {
                // The picture is as high as a line of text, and square unless PictureWidth sets
                // its width.
                h = c.TextHeight("Њy");
                w = PictureWidth >= 1 ? PictureWidth : h;
            }
            break;
        case dsCaptionPicture:
        case dsIdStrPicture:
        case dsIdPicture:
            measureText();
            if (f->GetGlyphObject()) {
                c.Font->Assign(*Font);
                // The height must be final before the next line, which uses it as the picture's
                // width. A text 57 wide and 16 high at font size 10 gives 57 + 3 + 16 = 76.
                h = std::max(h, c.TextHeight("Њy"));
                w += Spacing() + (PictureWidth >= 1 ? PictureWidth : h);
            }
            break;
        case dsCaptionGlyph:
        case dsIdStrGlyph:
        case dsIdGlyph:
            measureText();
            if (const TBitmap* g = f->GetGlyph()) {
                w += Spacing() + (PictureWidth >= 1 ? PictureWidth : g->GetWidth());
                h = std::max(h, g->GetHeight());
            }
            break;
        }
    }
    // The vertical centre stays; the alignment says which horizontal edge stays.
    const int top = GetTop() + RoundInt((GetHeight() - h) / 2.0);
    // For a label at 100 that is 80 wide and needs 60, the left edge moves to 120 when
    // right-aligned, moves to 110 when centred and stays at 100 otherwise.
    int left = GetLeft();
    if (GetAlignment() == taRightJustify) left += GetWidth() - w;
    else if (GetAlignment() == taCenter) left += RoundInt((GetWidth() - w) / 2.0);
    SetBounds(left, top, w, h);
}

// ------------------------------------------------------------------------------------ image

TJwDBImage::TJwDBImage(TComponent* AOwner) : TImage(AOwner), TJwDBChoiceBinding(this, LabelsAnyField, std::string())
{
    SetVisible(false);
}

TJwDBImage::~TJwDBImage() = default;

void TJwDBImage::Dispatch(TMessage& Message)
{
    // A hint request is answered here when the image's own hints are off: the result 1 refuses the
    // hint, and the message does not reach TImage.
    if (Message.Msg == CM_HINTSHOW && !OwnHintsEnabled()) {
        Message.Result = 1;
        return;
    }
    TImage::Dispatch(Message);
}

void TJwDBImage::SetJwField(TJwField0* Value)
{
    if (Rebind(Value)) UpdateFromField(false);
}

void TJwDBImage::UpdateFromField(bool) { ShowAsDesignedOrByField(this, GetField()); }
