/*
 * Draws, measures, exports, stores and hit-tests height marks, and lets one special mark set the
 * picture's origin. Painting and DXF export first run Measure, which leaves the text-based sizes
 * in the object; the box functions, and through them hit tests and bounds, read those sizes later.
 * The end of a change re-hangs the mark on the object beneath it and then recalculates its level.
 * The reference mark does more there: it moves the origin and ends the change of the other objects
 * in its layer, so their levels follow. Owners travel through a stream as ids and become pointers
 * again in ResolveLinks.
 */
#include "drawing16/BasgrobjLevels.h"

#include <cmath>

#include "drawing16/Basgrobj.h"
#include "drawing16/BasgrobjLabels.h"
#include "drawing16/DXFCanvas.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/EmptyValues.h"
#include "foundation/MsgBox16.h"
#include "foundation/ObjStream16.h"
#include "platform/gui/DeviceContext.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

namespace v16 {

TKotaObject::TKotaObject(int32_t AX, int32_t AY) : TGraphObject16(AX, AY)
{
    ObjectKind = okLevelMark16;
}

void TKotaObject::Load(TObjectStream16& s)
{
    TGraphObject16::Load(s);
    s.ReadBuffer(&OwnerId, 4);
    s.ReadBuffer(&Level, 4);
    s.ReadBuffer(&SymbolHeight, 4);
    s.ReadBuffer(&TextWidth, 4);
    s.ReadBuffer(&BoxHeight, 4);
    s.ReadBuffer(&BoxDepth, 4);
    ObjectKind = okLevelMark16;
}

void TKotaObject::Store(TObjectStream16& s)
{
    // A pointer cannot go into the stream, so the owner's current id is taken just before writing;
    // -1 stands for no owner. ResolveLinks turns the id back into an attachment after loading.
    OwnerId = Owner ? Owner->Id : -1;
    TGraphObject16::Store(s);
    s.WriteBuffer(&OwnerId, 4);
    s.WriteBuffer(&Level, 4);
    s.WriteBuffer(&SymbolHeight, 4);
    s.WriteBuffer(&TextWidth, 4);
    s.WriteBuffer(&BoxHeight, 4);
    s.WriteBuffer(&BoxDepth, 4);
}

void TKotaObject::LevelTexts(std::string& sign, std::string& number) const
{
    // Without an origin there is no height, so a bare plus is shown and the empty number tells
    // ExportDXF to leave its text out.
    if (Level == EmptyInt) {
        sign = "+";
        number.clear();
        return;
    }
    sign = Level < 0 ? "-" : "+";
    // Levels are hundredths: -1234 gives the sign "-" and the number 12.34. The sign is kept apart
    // because it is written left of the stem and the number right of it.
    number = Trim(FloatToStrF(std::fabs(double(Level)) / 100, ffFixed, 15, 2));
}

// Stored measures may be anything: the box is worked out in 64 bits and kept in range.
int32_t TKotaObject::BoxLeft() const { return RoundToDrawRange(double(X) - SymbolHeight); }
int32_t TKotaObject::BoxTop() const { return RoundToDrawRange(double(Y) - BoxHeight); }
int32_t TKotaObject::BoxRight() const { return RoundToDrawRange(double(X) + TextWidth); }
int32_t TKotaObject::BoxBottom() const { return RoundToDrawRange(double(Y) + BoxDepth); }

void TKotaObject::Measure(TCanvas& target, std::string& sign, std::string& number)
{
    LevelTexts(sign, number);
    // The height h of one digit scales the whole symbol. With h = 10 the box reaches 10 left of X
    // and 20 above Y, and ends at Y itself because the depth is 0.
    const int32_t h = TextHeight16(target, "9");
    SymbolHeight = h;
    BoxHeight = AddCoord16(h, h);
    // The extra letter adds room after the number, so the shelf runs a little past the text.
    TextWidth = TextWidth16(target, number + "w");
    BoxDepth = 0;
}

void TKotaObject::Draw(TCanvas& dc, TCanvas* target, double scale)
{
    // Returning before Measure leaves the sizes of the last paint in force, so the mark keeps its
    // former box for hit tests at this scale.
    if (std::fabs(scale) > 19) return;
    std::string sign, number;
    // When a target is given, it supplies the text sizes while the strokes still go to dc.
    Measure(target ? *target : dc, sign, number);
    const int32_t h = SymbolHeight, w = TextWidth;
    // With h = 10 the stem runs from Y - 20 down to Y, the slanted stroke goes from the point to
    // (X - 10, Y - 10), and the shelf runs from there right to X + w.
    DrawLine16(dc, X, SubCoord16(Y, BoxHeight), X, Y);
    DrawLine16(dc, X, Y, SubCoord16(X, h), SubCoord16(Y, h));
    DrawLine16(dc, SubCoord16(X, h), SubCoord16(Y, h), AddCoord16(X, w), SubCoord16(Y, h));
    // A mark being dragged shows its strokes only; the level is recalculated when the change ends.
    if (DrawState == dsDragged16) return;
    SetBkMode(dc, TRANSPARENT);
    // A fifth of the height plus one unit is the gap before each text: h = 10 gives 2, so the sign
    // starts at X - 7 and the number at X + 3.
    const int32_t fifth = RoundInt(h / 5.0);
    TextOut16(dc, AddCoord16(SubCoord16(X, h), 1 + fifth), SubCoord16(Y, BoxHeight), sign);
    TextOut16(dc, AddCoord16(X, fifth + 1), SubCoord16(Y, BoxHeight), number);
}

void TKotaObject::ExportDXF(TDXFCanvas& canvas, TCanvas* target)
{
    // The symbol's size comes from text measured in a context, so without one nothing is exported.
    if (!target) return;
    std::string sign, number;
    Measure(*target, sign, number);
    const std::string layer = Layer ? Layer->GetNameStr() : std::string();
    const double x = X, y = Y, h = SymbolHeight, w = TextWidth;
    canvas.Line(layer, x, y - 2 * h, x, y);
    canvas.Line(layer, x, y, x - h, y - h);
    canvas.Line(layer, x - h, y - h, x + w, y - h);
    // The texts stand where Draw writes them, centred on their boxes.
    const double fifth = RoundInt(h / 5.0), top = y - BoxHeight;
    DxfLayerText16(canvas, *this, 0, sign, x - h + 1 + fifth + TextWidth16(*target, sign) / 2.0, top + h / 2);
    if (!number.empty())
        DxfLayerText16(canvas, *this, 0, number, x + fifth + 1 + TextWidth16(*target, number) / 2.0, top + h / 2);
}

void TKotaObject::UpdateLevel()
{
    TVectPicture16* p = GetPicture();
    // Y grows downward, so the subtraction makes points above the origin positive: OriginY 500 and
    // Y 200 give 300, written as +3.00.
    Level = p ? SubCoord16(p->OriginY, Y) : EmptyInt;
}

std::string TKotaObject::DescriptionFields() const
{
    const int32_t px = Layer ? Layer->ToPictureX(X) : X;
    const int32_t py = Layer ? Layer->ToPictureY(Y) : SubCoord16(0, Y);
    return "  X=" + FloatToStrF(double(px) / 100, ffFixed, 15, 2) + "  Y=" + FloatToStrF(double(py) / 100, ffFixed, 15, 2);
}

void TKotaObject::GetDescription(std::string& text) { text = LoadResStr16(52076) + DescriptionFields(); }

void TKotaObject::MirrorX(int32_t axis)
{
    // The check comes before the store, so an overflow leaves X as it was. Y does not change, and
    // so neither does the level.
    const int64_t r = 2 * int64_t(axis) - X;
    if (r > INT32_MAX || r < INT32_MIN) throw EIntOverflow(LoadStr(SIntOverflow));
    X = static_cast<int32_t>(r);
}

void TKotaObject::Select()
{
    Redraw();
    if (Owner) Owner->AttachedSelected(this);
}

void TKotaObject::Unselect()
{
    Redraw();
    if (Owner) Owner->AttachedUnselected(this);
}

void TKotaObject::EndChange()
{
    TGraphObject16::EndChange();
    // The old link goes first, then the object at the mark's position is looked up again. If none
    // is found, the mark stays where it is without an owner.
    if (Owner) Owner->DetachObject(this);
    if (TVectPicture16* p = GetPicture()) {
        if (TGraphObject16* found = p->GetObjectFor(this, X, Y)) {
            int32_t ax = X, ay = Y;
            // The anchor call receives the mark's position and replaces it with the nearest place
            // the found object offers, which can change Y. That is why UpdateLevel comes after
            // this block.
            found->GetAnchorPoint(ax, ay, ObjectKind);
            SetX(ax);
            SetY(ay);
            found->AttachObject(this);
        }
    }
    Erase();
    UpdateLevel();
    DrawState = dsNormal16;
    RedrawWithAttached();
}

int32_t TKotaObject::DistanceTo(int32_t AX, int32_t AY)
{
    const int32_t d = PointRectDistance16(AX, AY, BoxLeft(), BoxTop(), BoxRight(), BoxBottom());
    // Half the pen width is taken off, so a thick stroke is hit from further away: a box distance
    // of 5 with a pen width of 4 gives 3.
    return Layer ? d - RoundInt(Layer->GetPenWidth() / 2.0) : d;
}

bool TKotaObject::IntersectsRect(const TDrawRect16& r)
{
    return BoxLeft() <= r.Right && BoxRight() >= r.Left && BoxTop() <= r.Bottom && BoxBottom() >= r.Top;
}

bool TKotaObject::IsInsideRect(const TDrawRect16& r)
{
    // Strict comparisons: a box touching the border is not inside, while IntersectsRect counts
    // touching as a meeting.
    return r.Left < BoxLeft() && r.Top < BoxTop() && BoxRight() < r.Right && BoxBottom() < r.Bottom;
}

void TKotaObject::AddBounds(TUpdateRegion16& region) { region.AddRect(BoxLeft(), BoxTop(), BoxRight(), BoxBottom()); }

void TKotaObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TKotaObject(X, Y);
    TGraphObject16::CopyTo(layers, refLayer, copy);
    // Only the level is carried over here. The copy's sizes are filled in by its own next Measure.
    if (auto* mark = dynamic_cast<TKotaObject*>(copy)) mark->Level = Level;
}

void TKotaObject::ResolveLinks()
{
    if (Owner) return;
    if (TGraphObject16* owner = FindStoredOwner16(*this, OwnerId)) owner->AttachObject(this);
}

void TKota0Object::Load(TObjectStream16& s)
{
    TKotaObject::Load(s);
    ObjectKind = okZeroLevelMark16;
}

void TKota0Object::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    // The copy is created before the base is called, which would otherwise make a plain level
    // mark.
    if (!copy) copy = new TKota0Object(X, Y);
    TKotaObject::CopyTo(layers, refLayer, copy);
}

void TKota0Object::GetDescription(std::string& text) { text = LoadResStr16(52077) + DescriptionFields(); }

bool TKota0Object::CanAddToLayer(TLayer16* layer)
{
    if (!layer) return true;
    for (int32_t i = 0; i < layer->Count(); ++i)
        if (layer->At(i)->ObjectKind == okZeroLevelMark16) return false;
    return true;
}

void TKota0Object::Draw(TCanvas& dc, TCanvas* target, double scale)
{
    if (std::fabs(scale) > 19) return;
    // Only the normal state gets the special colour; other states are painted as a plain mark.
    if (DrawState != dsNormal16) {
        TKotaObject::Draw(dc, target, scale);
        return;
    }
    // The font is shared by the drawing code, so its colour is put back afterwards and the font
    // object is created again in dc both times.
    TFont& font = GraphFont16();
    const TColor own = font.GetColor();
    font.SetColor(MonochromeMark16 ? clBlack : TColor(255));
    CreateObjectFont16(dc);
    TKotaObject::Draw(dc, target, scale);
    font.SetColor(own);
    CreateObjectFont16(dc);
}

void TKota0Object::EndChange()
{
    TVectPicture16* p = GetPicture();
    if (p && Layer && p->SetOrigin(X, Y)) {
        // The other objects end their change against the new origin, which makes level marks
        // recalculate. Reference marks are skipped, so this method does not call itself through
        // the loop.
        for (int32_t i = 0; i < Layer->Count(); ++i) {
            TGraphObject16* o = Layer->At(i);
            if (o->ObjectKind != okZeroLevelMark16) o->EndChange();
        }
        // The repaint has to take place even while drawing is suspended, so the flag is lifted for
        // it and then restored.
        const bool suspended = DrawingSuspended;
        DrawingSuspended = false;
        p->RepaintWindows();
        DrawingSuspended = suspended;
    }
    // The base runs last so that this mark's own level is worked out from the new origin.
    TKotaObject::EndChange();
}

void TKota0Object::Detach()
{
    // Plain marks are refreshed before the base detaches this one, because the loop needs its
    // layer and picture.
    if (GetPicture() && Layer)
        for (int32_t i = 0; i < Layer->Count(); ++i)
            if (auto* mark = dynamic_cast<TKotaObject*>(Layer->At(i)); mark && mark->ObjectKind == okLevelMark16)
                mark->UpdateLevel();
    TKotaObject::Detach();
}

void RegisterBasgrobjLevels()
{
    RegisterStreamClass16(StreamClass16<TKotaObject>());
    RegisterStreamClass16(StreamClass16<TKota0Object>());
}

} // namespace v16
