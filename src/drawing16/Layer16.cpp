/*
 * Keeps a layer of a drawing: a list of graphic objects it owns, with the font, pen and brush they
 * are painted with. Objects enter through AddObject and leave through RemoveObject, ReleaseAll or
 * FreeAll, which keep the object's back pointer, the layer index and the picture's listeners in
 * step. Painting first loads the layer's settings into drawing tools shared by all layers, then
 * walks the list in order, so later objects lie on top. Load and StoreRecord are mirror images and
 * must change together.
 */
#include "drawing16/Layer16.h"

#include <algorithm>
#include <cstring>

#include "controls/GDICtrls16.h"
#include "drawing16/Basgrobj.h"
#include "drawing16/DrawWnd.h"
#include "drawing16/GraphCon.h"
#include "drawing16/LayerIndex16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/Lines16.h"
#include "foundation/MsgBox16.h"
#include "foundation/ObjStream16.h"
#include "foundation/ScopeExit.h"
#include "foundation/TypedItems16.h"
#include "platform/rtl/CodePages.h"

namespace {

// One length byte followed by up to 31 characters.
constexpr int LayerFontNameBytes = 32;

std::unique_ptr<TLinesColl16> NewLayerObjects()
{
    return std::make_unique<TLinesColl16>(50, nullptr);
}

std::string DefaultLayerFontName()
{
    // The resource text may be missing or empty, and a font must still get a usable name.
    const std::string name = LoadResStr16(51049);
    return name.empty() ? "Arial" : name;
}

} // namespace

TLayer16::TLayer16(TComponent* AOwner) : TComponent(AOwner), FFont(std::make_unique<TFont>()), FObjects(NewLayerObjects())
{
    FFont->SetName(DefaultLayerFontName());
    FFont->SetSize(10);
}

TLayer16::~TLayer16()
{
    // The objects go first, while the layer is still whole, because their leaving calls the
    // picture and its listeners. The index is dropped once more after those calls.
    FreeAll();
    LayerIndexDrop16(*this);
}

// ---------------------------------------------------------------- stream

std::unique_ptr<TLayer16> TLayer16::Load(TComponent* AOwner, TObjectStream16& s)
{
    // The smart pointer frees the half-read layer if any read below throws.
    auto layer = std::make_unique<TLayer16>(AOwner);
    TLayer16& l = *layer;
    l.NameStr = s.ReadShortStr();
    s.ReadBuffer(&l.Index, 2);
    uint8_t fontName[LayerFontNameBytes] = {};
    s.ReadBuffer(fontName, LayerFontNameBytes);
    // The length byte comes from the file and may claim more than the field holds: 200 is cut to
    // 31, so the view stays inside the buffer.
    const size_t len = std::min<size_t>(fontName[0], LayerFontNameBytes - 1);
    std::string face = AnsiToUtf8(std::string_view(reinterpret_cast<const char*>(fontName + 1), len));
    // A Central European variant of a font is its base font.
    if (const size_t ce = face.find(" CE"); ce != std::string::npos) face.erase(ce);
    int16_t size = 0;
    uint8_t style = 0, visible = 0, printable = 0, frozen = 0, canRemove = 0, penStyle = 0, brushStyle = 0;
    int16_t penWidth = 0;
    int32_t penColor = 0, brushColor = 0;
    s.ReadBuffer(&size, 2);
    s.ReadBuffer(&style, 1);
    s.ReadBuffer(&visible, 1);
    s.ReadBuffer(&printable, 1);
    s.ReadBuffer(&frozen, 1);
    s.ReadBuffer(&canRemove, 1);
    s.ReadBuffer(&l.EditOptions, 2);
    s.ReadBuffer(&penColor, 4);
    s.ReadBuffer(&brushColor, 4);
    s.ReadBuffer(&penWidth, 2);
    s.ReadBuffer(&penStyle, 1);
    s.ReadBuffer(&brushStyle, 1);
    s.ReadBuffer(&l.StoreObjects, 1);
    s.ReadBuffer(&l.StoreAsResults, 1);
    l.FFont->SetName(face);
    l.FFont->SetSize(size);
    // Only the low four bits are kept as style flags; a byte of 0x13 gives 0x03.
    l.FFont->SetStyle(style & 0x0F);
    l.FVisible = visible != 0;
    l.Printable = printable != 0;
    l.Frozen = frozen != 0;
    l.CanRemove = canRemove != 0;
    l.FPenColor = penColor;
    l.FBrushColor = brushColor;
    // A negative width from the file becomes 0, the same rule SetPenWidth keeps.
    l.FPenWidth = std::max<int16_t>(penWidth, 0);
    // Styles outside the known ones draw solid.
    l.FPenStyle = penStyle <= psInsideFrame ? static_cast<TPenStyle>(penStyle) : psSolid;
    l.FBrushStyle = brushStyle <= bsDiagCross ? static_cast<TBrushStyle>(brushStyle) : bsSolid;
    if (l.StoreObjects) {
        // A negative count is corruption, not an empty list.
        const int64_t at = s.GetPosition();
        int16_t count = 0;
        s.ReadBuffer(&count, 2);
        if (count < 0) s.RaiseCorrupt();
        // The count was only looked at; the list's own Load reads it again from this position.
        s.SetPosition(at);
        auto objects = NewLayerObjects();
        objects->Load(s);
        // Must come before the objects are used, since everything below treats each item as a
        // TGraphObject16.
        RequireItemsOf16<TGraphObject16>(*objects, s);
        // The room the file asked for is only taken as far as the stream could fill it; a read
        // list keeps room for its objects alone, so a picture writes the same bytes each time.
        objects->SetCapacity(objects->GetCount());
        // The new list replaces the empty one only after it has been read and checked. The back
        // pointers are set directly, without AddObject, so loading raises no change events; they
        // stay valid after the return because the layer itself does not move in memory.
        l.FObjects = std::move(objects);
        for (int32_t i = 0; i < l.Count(); ++i) l.At(i)->Layer = &l;
    }
    return layer;
}

void TLayer16::Store(TObjectStream16& s) { StoreRecord(s, false); }

// The results form is written only if the layer asks for it; otherwise this writes the same as
// Store.
void TLayer16::StoreResults(TObjectStream16& s) { StoreRecord(s, StoreAsResults != 0); }

void TLayer16::StoreRecord(TObjectStream16& s, bool results)
{
    s.WriteShortStr(NameStr);
    s.WriteBuffer(&Index, 2);
    // The buffer is cleared so that the bytes after a short name are always zero and not leftovers
    // of the stack.
    uint8_t fontName[LayerFontNameBytes] = {};
    // Cut after the conversion, because the field's limit counts ANSI bytes, not UTF-8 ones.
    const std::string face = Utf8ToAnsi(FFont->GetName()).substr(0, LayerFontNameBytes - 1);
    fontName[0] = static_cast<uint8_t>(face.size());
    std::memcpy(fontName + 1, face.data(), face.size());
    s.WriteBuffer(fontName, LayerFontNameBytes);
    const int16_t size = static_cast<int16_t>(FFont->GetSize());
    // Flags and styles are copied into single bytes first, because Load reads exactly one byte for
    // each, whatever size the members have.
    const uint8_t style = FFont->GetStyle(), visible = FVisible, printable = Printable, frozen = Frozen,
                  canRemove = CanRemove, penStyle = FPenStyle, brushStyle = FBrushStyle;
    s.WriteBuffer(&size, 2);
    s.WriteBuffer(&style, 1);
    s.WriteBuffer(&visible, 1);
    s.WriteBuffer(&printable, 1);
    s.WriteBuffer(&frozen, 1);
    s.WriteBuffer(&canRemove, 1);
    s.WriteBuffer(&EditOptions, 2);
    s.WriteBuffer(&FPenColor, 4);
    s.WriteBuffer(&FBrushColor, 4);
    s.WriteBuffer(&FPenWidth, 2);
    s.WriteBuffer(&penStyle, 1);
    s.WriteBuffer(&brushStyle, 1);
    s.WriteBuffer(&StoreObjects, 1);
    s.WriteBuffer(&StoreAsResults, 1);
    // The record ends here without a list; Load tests the same flag and reads no further.
    if (!StoreObjects) return;
    if (results) FObjects->StoreResults(s);
    else FObjects->Store(s);
}

void TLayer16::CopyLayer(TLayer16*& target) const
{
    // Copies the settings but none of the objects. A null target is replaced by a new layer
    // without an owner, which the caller must free. Index and StoreAsResults of the target are
    // left alone.
    if (!target) target = new TLayer16(nullptr);
    target->FFont->Assign(*FFont);
    target->NameStr = NameStr;
    target->FVisible = FVisible;
    target->Printable = Printable;
    target->Frozen = Frozen;
    target->CanRemove = CanRemove;
    target->EditOptions = EditOptions;
    target->FPenColor = FPenColor;
    target->FBrushColor = FBrushColor;
    target->FPenWidth = FPenWidth;
    target->FPenStyle = FPenStyle;
    target->FBrushStyle = FBrushStyle;
    target->StoreObjects = StoreObjects;
    // The copy belongs to no picture, so later changes to it refresh no windows.
    target->Picture = nullptr;
    target->FObjects->SetDuplicates(true);
}

// ---------------------------------------------------------------- settings

void TLayer16::SetPenColor(TColor v)
{
    // Setting the value already in force must not repaint; the setters below follow the same
    // pattern.
    if (v == FPenColor) return;
    FPenColor = v;
    RefreshWindows();
}

void TLayer16::SetBrushColor(TColor v)
{
    if (v == FBrushColor) return;
    FBrushColor = v;
    RefreshWindows();
}

void TLayer16::SetPenWidth(int16_t v)
{
    // Limited before the comparison, so that -5 on a layer of width 0 counts as no change.
    v = std::max<int16_t>(v, 0);
    if (v == FPenWidth) return;
    FPenWidth = v;
    RefreshWindows();
}

void TLayer16::SetPenStyle(TPenStyle v)
{
    if (v == FPenStyle) return;
    FPenStyle = v;
    RefreshWindows();
}

void TLayer16::SetBrushStyle(TBrushStyle v)
{
    if (v == FBrushStyle) return;
    FBrushStyle = v;
    RefreshWindows();
}

void TLayer16::SetVisible(bool v)
{
    if (v == FVisible) return;
    FVisible = v;
    RefreshWindows();
}

void TLayer16::SetFont(const TFont& f)
{
    // Fonts are not compared first, so each call repaints.
    FFont->Assign(f);
    RefreshWindows();
}

std::string TLayer16::GetCountryNameStr() const { return GetLayerDisplayName(NameStr); }

bool TLayer16::IsFontItalic() const { return (FFont->GetStyle() & fsItalic) != 0; }

void TLayer16::AssignFontTo(TFont& font) const
{
    font.SetName(FFont->GetName());
    font.SetStyle(FFont->GetStyle());
    font.SetSize(FFont->GetSize());
    // Text has no colour of its own: it takes the layer's pen colour, here as in SelectTools.
    font.SetColor(FPenColor);
}

bool TLayer16::HasSystemBlockItems() const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (At(i)->IsLocked()) return true;
    return false;
}

void TLayer16::RefreshWindows()
{
    // A change made while the picture is updating or drawing is suspended is not repainted later
    // from here; whoever ends that state has to see to it.
    if (!Picture || Picture->Updating || DrawingSuspended) return;
    for (TDrawWnd16* w : Picture->Windows)
        if (w->Showing()) w->Invalidate();
}

// ---------------------------------------------------------------- objects

int32_t TLayer16::IndexOf(TGraphObject16* obj) const { return FObjects->IndexOf(obj); }

bool TLayer16::AddObject(TGraphObject16* obj)
{
    // An object belongs to one layer at a time, so it must be removed from the old one first. A
    // refusal by CanAddToLayer returns false and leaves the object with the caller; after true,
    // the layer owns it and FreeAll will delete it.
    if (obj->Layer) throw EGraphError(LoadResStr16(52030));
    if (!obj->CanAddToLayer(this)) return false;
    FObjects->Insert(obj);
    obj->Layer = this;
    LayerIndexAdded16(*this, obj);
    // An object that once failed to paint gets another try in its new layer.
    obj->Undrawable = false;
    // The listener is called last, when list, back pointer and index already agree.
    if (Picture && Picture->OnObjectChanged) Picture->OnObjectChanged(Picture, obj, true);
    return true;
}

void TLayer16::RemoveObject(TGraphObject16* obj)
{
    // A refusal is silent; the caller can tell by obj->Layer, which then still points here. A
    // removed object is not deleted and passes to the caller.
    if (!obj->CanRemoveFromLayer(this)) return;
    if (Picture && (obj->DrawState == dsSelected16 || obj->DrawState == dsSelHighlighted16)) {
        auto& sel = Picture->Selection;
        // The picture's selection holds plain pointers, so a selected object is taken out before
        // it leaves the layer.
        sel.erase(std::remove(sel.begin(), sel.end(), obj), sel.end());
    }
    FObjects->Delete(obj);
    obj->Layer = nullptr;
    LayerIndexRemoved16(*this, obj);
    if (Picture) Picture->ObjectLeft(obj);
    if (Picture && Picture->OnObjectChanged) Picture->OnObjectChanged(Picture, obj, false);
}

void TLayer16::ReleaseAll()
{
    // The index is dropped as a whole instead of entry by entry. Unlike FreeAll, the loop below
    // deletes no object, so someone else must hold on to them.
    LayerIndexDrop16(*this);
    for (int32_t i = 0; i < Count(); ++i) {
        if (At(i)->CanRemoveFromLayer(this)) At(i)->Layer = nullptr;
        if (Picture) Picture->ObjectLeft(At(i));
        if (Picture && Picture->OnObjectChanged) Picture->OnObjectChanged(Picture, At(i), false);
    }
    FObjects->DeleteAll();
}

void TLayer16::FreeAll()
{
    LayerIndexDrop16(*this);
    // Each object leaves the list before it goes, so that whatever it tells on its way out
    // never meets a freed object here.
    while (Count() > 0) {
        // Taking the last object leaves the others where they are, and Count is read afresh each
        // time round, so the loop still holds if a listener changes the list. CanRemoveFromLayer
        // is not asked here.
        TGraphObject16* obj = At(Count() - 1);
        FObjects->AtDelete(Count() - 1);
        obj->Layer = nullptr;
        if (Picture) Picture->ObjectLeft(obj);
        if (Picture && Picture->OnObjectChanged) Picture->OnObjectChanged(Picture, obj, false);
        delete obj;
    }
}

void TLayer16::ResolveAllLinks()
{
    for (int32_t i = 0; i < Count(); ++i) At(i)->ResolveLinks();
}

void TLayer16::NotifyAllChanged()
{
    for (int32_t i = 0; i < Count(); ++i) At(i)->Changed();
}

void TLayer16::MirrorAll(int32_t axis)
{
    for (int32_t i = 0; i < Count(); ++i) At(i)->MirrorX(axis);
}

void TLayer16::DrawObject(TGraphObject16* obj)
{
    if (!FVisible || !obj || !Picture) return;
    // Runs over a copy of the window list, so the loop stays valid if redrawing opens or closes a
    // window.
    for (TDrawWnd16* w : std::vector<TDrawWnd16*>(Picture->Windows))
        if (w->Showing()) w->RedrawObject(obj);
}

TGraphObject16* TLayer16::FindGraphObject(int32_t X, int32_t Y, int32_t maxDistance, TGraphObject16* except)
{
    TGraphObject16* best = nullptr;
    int32_t bestDistance = maxDistance;
    for (int32_t i = 0; i < Count(); ++i) {
        TGraphObject16* o = At(i);
        if (o == except) continue;
        const int32_t d = o->DistanceTo(X, Y);
        // Equal distances go to the later object, which is painted on top, and maxDistance itself
        // still counts. With a limit of 3 and distances 3, 1 and 1, the third object wins.
        if (d <= bestDistance) {
            best = o;
            bestDistance = d;
        }
    }
    return best;
}

TGraphObject16* TLayer16::FindOcls_GraphObject(int32_t X, int32_t Y, int32_t maxDistance, TGraphObject16* except,
                                               uint8_t kind)
{
    TGraphObject16* best = nullptr;
    int32_t bestDistance = maxDistance;
    for (int32_t i = 0; i < Count(); ++i) {
        TGraphObject16* o = At(i);
        // The kind is tested before the distance, so a nearer object of another kind never hides a
        // match.
        if (o == except || o->ObjectKind != kind) continue;
        const int32_t d = o->DistanceTo(X, Y);
        if (d <= bestDistance) {
            best = o;
            bestDistance = d;
        }
    }
    return best;
}

TGraphObject16* TLayer16::FindObjectByIdFast(int32_t id) const
{
    if (Count() == 0) return nullptr;
    // Needs ids that rise by one from object to object, as the position is worked out and not
    // searched. With ids 100 to 104, id 102 is at position 2; if 101 were missing, the same sum
    // would hit the object with id 103. The id found is not compared again, so use FindObjectById
    // when there may be gaps.
    const int64_t first = At(0)->Id, last = At(Count() - 1)->Id;
    if (id < first || id > last) return nullptr;
    const int64_t pos = int64_t(id) - first;
    return pos < Count() ? At(static_cast<int32_t>(pos)) : nullptr;
}

TGraphObject16* TLayer16::FindObjectById(int32_t id) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (At(i)->Id == id) return At(i);
    return nullptr;
}

void TLayer16::ExportLayerToDxf(TDXFCanvas& canvas, TCanvas& dc)
{
    // The canvas gets the layer's font because the objects receive it along with the DXF canvas.
    // Hidden objects are left out, but the layer's own visibility is not looked at.
    dc.Font->SetName(FFont->GetName());
    dc.Font->SetStyle(FFont->GetStyle());
    dc.Font->SetSize(FFont->GetSize());
    for (int32_t i = 0; i < Count(); ++i)
        if (!At(i)->IsHidden()) At(i)->ExportDXF(canvas, &dc);
}

int32_t TLayer16::ToPictureX(int32_t x) const
{
    return Picture ? SubCoord16(x, Picture->OriginX) : x;
}

int32_t TLayer16::ToPictureY(int32_t y) const
{
    // Picture coordinates grow upwards and drawing coordinates downwards, hence the reversed
    // difference: with the origin at 500, y 200 becomes 300. Without a picture only the sign
    // turns.
    return Picture ? SubCoord16(Picture->OriginY, y) : SubCoord16(0, y);
}

// ---------------------------------------------------------------- painting

void TLayer16::SelectTools(TCanvas& dc, bool withResolution)
{
    // These tools are shared, so whatever was painted before may have altered them; each setting
    // is written again rather than assumed.
    TFont& font = GraphFont16();
    font.SetName(FFont->GetName());
    font.SetStyle(FFont->GetStyle());
    // Set before the size, because a size in points becomes a height in pixels by way of the
    // resolution.
    if (withResolution) font.SetPixelsPerInch(FFont->GetPixelsPerInch());
    font.SetSize(FFont->GetSize());
    font.SetColor(FPenColor);
    TPen& pen = GraphPen16();
    pen.SetColor(FPenColor);
    pen.SetWidth(FPenWidth);
    pen.SetStyle(FPenStyle);
    pen.SetMode(pmCopy);
    TBrush& brush = GraphBrush16();
    brush.SetStyle(FBrushStyle);
    brush.SetColor(FBrushColor);
    // Selected into the canvas only now, when all settings are in place.
    SelectPen16(dc);
    CreateObjectFont16(dc);
    SelectBrush16(dc);
}

void TLayer16::PaintLayer(TCanvas& dc, const TDrawRect16& rect, double scale)
{
    SelectTools(dc, scale == -254);
    for (int32_t i = 0; i < Count(); ++i) {
        TGraphObject16* o = At(i);
        // Erased and dragged objects are left out of the normal picture, as are those that failed
        // before. FVisible is not tested, so the caller decides whether a hidden layer is painted.
        if (o->DrawState == dsErased16 || o->DrawState == dsDragged16 || o->Undrawable) continue;
        try {
            if (o->IntersectsRect(rect)) o->Paint(dc, &dc, -scale);
        } catch (const std::exception&) {
            // An object whose coordinates leave the integers is skipped; the others are painted.
            o->Undrawable = true;
        }
    }
}

void TLayer16::PaintTransient(TCanvas& dc, TGraphObject16* obj, TCanvas* target, double scale, int32_t dx, int32_t dy)
{
    // Paints the object as if it were unselected and moved by (dx, dy), then puts it back: at X
    // 100 with dx 20 it is drawn at 120 and ends at 100. The restore also runs when Paint throws,
    // since the object belongs to the live drawing.
    const int16_t state = obj->DrawState;
    obj->X = AddCoord16(obj->X, dx);
    obj->Y = AddCoord16(obj->Y, dy);
    obj->DrawState = dsNormal16;
    auto restore = [&] {
        obj->DrawState = state;
        obj->X -= dx;
        obj->Y -= dy;
    };
    try {
        obj->Paint(dc, target, scale);
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void TLayer16::PaintLayerShifted(TCanvas& dc1, TCanvas& dc2, double scale, bool onlySelected)
{
    // Both canvases are handed to each object, so both need the layer's tools.
    SelectTools(dc1, false);
    SelectTools(dc2, false);
    for (int32_t i = 0; i < Count(); ++i) {
        TGraphObject16* o = At(i);
        if (onlySelected && o->DrawState != dsSelected16 && o->DrawState != dsSelHighlighted16) continue;
        PaintTransient(dc1, o, &dc2, -scale, PaintOffsetX, PaintOffsetY);
    }
}

void TLayer16::PaintLayerForPrint(TCanvas& dc, bool monochrome, const TDrawRect16& rect)
{
    const TColor pen = FPenColor, brush = FBrushColor;
    const bool wasMonochrome = MonochromeMark16, wasPrinting = PrintingMark16;
    auto restore = [&] {
        FPenColor = pen;
        FBrushColor = brush;
        MonochromeMark16 = wasMonochrome;
        PrintingMark16 = wasPrinting;
    };
    if (monochrome) {
        // The members are changed directly, because SelectTools reads them and the setters would
        // repaint the windows. The lambda above puts them back on both ways out.
        FPenColor = PaletteColorToGray16(pen);
        FBrushColor = PaletteColorToGray16(brush);
    }
    try {
        SelectTools(dc, true);
        // Objects are tested where they are but painted moved by the print offset, so the
        // rectangle is moved the other way. With an offset of 50, a left edge of 200 becomes 150,
        // and an object at 150 prints at 200.
        const TDrawRect16 shifted{SubCoord16(rect.Left, PrintOffsetX), SubCoord16(rect.Top, PrintOffsetY),
                                  SubCoord16(rect.Right, PrintOffsetX), SubCoord16(rect.Bottom, PrintOffsetY)};
        MonochromeMark16 = monochrome;
        PrintingMark16 = true;
        for (int32_t i = 0; i < Count(); ++i) {
            TGraphObject16* o = At(i);
            if (o->Undrawable || !o->IntersectsRect(shifted)) continue;
            // The font is made anew for each object, so that one which selects its own font does
            // not pass it on to the next.
            CreateObjectFont16(dc);
            PaintTransient(dc, o, &dc, -1, PrintOffsetX, PrintOffsetY);
        }
    } catch (...) {
        // Unlike in PaintLayer, an object that throws ends the printing of the layer; the error
        // goes on to the caller once colours and marks are restored.
        restore();
        throw;
    }
    restore();
}

void TLayer16::EraseDragged(TCanvas& dc, const TDrawRect16& rect)
{
    SelectTools(dc, false);
    // While a window edits, the last images are wiped in the background colour of the picture's
    // first window.
    if (TDrawWnd16* w = ActiveDrawWnd16 && Picture ? Picture->FirstWindow() : nullptr) {
        const TColor background = w->GetColor();
        // Overwrites what SelectTools has just set, so all three tools must be selected again
        // below. The next call of SelectTools brings the layer's colours back.
        GraphPen16().SetColor(background);
        GraphFont16().SetColor(background);
        GraphBrush16().SetColor(background);
        SelectPen16(dc);
        CreateObjectFont16(dc);
        SelectBrush16(dc);
    }
    for (int32_t i = 0; i < Count(); ++i) {
        TGraphObject16* o = At(i);
        if (o->DrawState != dsDragged16 || !o->IntersectsRect(rect)) continue;
        // Paint sees the object as erased for the length of this call only; the scope guard
        // returns it to the dragged state even if Paint throws, so the next erase finds it again.
        o->DrawState = dsErased16;
        const TScopeExit finally([&] { o->DrawState = dsDragged16; });
        o->Paint(dc, &dc, -1);
    }
}
