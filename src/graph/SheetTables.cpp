/*
 * Draws and exports a data table inside a drawing, either as a free rectangle or as a label at the
 * end of a leader. Both objects go through DrawSheetTable and ExportSheetTable, which measure the
 * text and hand the row and character sizes to the table's own drawing code. A paint brings back
 * the size the table took and the object stores it, while an export only reads that stored size.
 * Where there is no table, and on screen also during a move or when the text would be too small,
 * the base class draws instead.
 */
#include "graph/SheetTables.h"

#include <cmath>

#include "foundation/DXFDWGCanvas.h"
#include "foundation/ObjStream.h"
#include "foundation/TextToValue.h"
#include "graph/EngineDrawing.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/TextObjects.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/RtlMath.h"
#include "tables/TabRecord.h"

namespace {

struct TTableMetrics {
    int32_t RowHeight, CharHeight, CharWidth;
};

// The character of "88888W" and the row: (height + external leading) times 1.4.
TTableMetrics MeasureTable(TCanvas& DC)
{
    const TCanvas::TTextMetric tm = DC.GetTextMetrics();
    TTableMetrics m{};
    // An average over the six characters: a text width of 44 gives 7.33, rounded to 7.
    m.CharWidth = RoundRealToInt(DC.TextWidth("88888W") / 6.0);
    m.CharHeight = DC.TextHeight("88888W");
    // The cast cuts the fraction off: a height of 10 with a leading of 2 gives 16.8 and so a row
    // of 16.
    m.RowHeight = static_cast<int32_t>((m.CharHeight + tm.ExternalLeading) * 1.4);
    return m;
}

// Whether the text on the context can be read at the scale.
bool TextReadable(TCanvas& DC, double Scale)
{
    const double h = DC.TextHeight("W");
    // A larger scale means smaller text on screen: a height of 12 at scale 4 comes to 3, which
    // just passes a minimum of 3. A zero scale counts as unscaled.
    const double onScreen = Scale == 0 ? h : h / std::fabs(Scale);
    return onScreen >= (GlobalDrawConfig ? GlobalDrawConfig->GetMinScreenTextHeigh_cm() : 3);
}

}  // namespace

void DrawSheetTable(TCustomDBTabData& Data, TCanvas& DC, int32_t X, int32_t Y, int32_t& Width, int32_t& Height)
{
    const TColor fontColor = DC.Font->GetColor();
    const TBrushStyle brushStyle = DC.Brush->GetStyle();
    // Restoring in a destructor puts the font colour and brush style back even if the table's
    // drawing throws.
    struct TPutBack {
        TCanvas& DC;
        TColor FontColor;
        TBrushStyle Style;
        ~TPutBack()
        {
            DC.Font->SetColor(FontColor);
            DC.Brush->SetStyle(Style);
        }
    } putBack{DC, fontColor, brushStyle};
    const TTableMetrics m = MeasureTable(DC);
    DC.Font->SetColor(DC.Pen->GetColor());
    DC.Brush->SetStyle(bsClear);
    TRect r{X, Y, X + Width, Y + Height};
    Data.DrawToCanvas(DC, r, m.RowHeight, m.CharHeight, m.CharWidth);
    Width = r.Right - r.Left;
    Height = r.Bottom - r.Top;
}

void ExportSheetTable(TCustomDBTabData& Data, TDXFDWGCanvas& Canvas, int32_t X, int32_t Y, int32_t Width,
                      int32_t Height)
{
    const TTableMetrics m = MeasureTable(TextMeasureDC());
    // The rectangle is local and is not read back, so an export leaves the size stored in the
    // object as it was.
    TRect r{X, Y, X + Width, Y + Height};
    Data.DrawToDxfCanvas(Canvas, r, m.RowHeight, m.CharHeight, m.CharWidth);
}

// --- TTabObject ---

TTabObject::TTabObject(int32_t AX, int32_t AY) : TRectangleObject(AX, AY, AX + 10, AY + 10) { ObjClass = 26; }

TTabObject::TTabObject(TObjectStream& S) : TRectangleObject(S) { ObjClass = 26; }

std::unique_ptr<TGraphObject> TTabObject::NewOfClass(int32_t AX, int32_t AY) const
{
    return std::make_unique<TTabObject>(AX, AY);
}

void TTabObject::Draw(TCanvas& DC, double Scale)
{
    TCustomDBTabData* data = GetTabData();
    if (!data || GetDrawMode() == dmMoving || !TextReadable(DC, Scale)) {
        TRectangleObject::Draw(DC, Scale);
        return;
    }
    int32_t w = DX, h = DY;
    DrawSheetTable(*data, DC, X, Y, w, h);
    DX = w;
    DY = h;
}

void TTabObject::ExportToCanvas(TDXFDWGCanvas& Canvas)
{
    // An export has no screen scale, so readability is not tested and only a missing table leads
    // to the plain rectangle.
    if (TCustomDBTabData* data = GetTabData())
        ExportSheetTable(*data, Canvas, X, Y, DX, DY);
    else
        TRectangleObject::ExportToCanvas(Canvas);
}

// --- TTabLabelObject ---

TTabLabelObject::TTabLabelObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TLabelObject(X1, Y1, X2, Y2)
{
    ObjClass = 58;
}

TTabLabelObject::TTabLabelObject(TObjectStream& S) : TLabelObject(S)
{
    // These two follow the base record in the order in which Store writes them; changing one side
    // alone would shift everything read afterwards.
    TabWidth = S.ReadInteger();
    TabHeight = S.ReadInteger();
    ObjClass = 58;
}

void TTabLabelObject::Store(TObjectStream& S)
{
    TLabelObject::Store(S);
    S.WriteInteger(TabWidth);
    S.WriteInteger(TabHeight);
}

std::unique_ptr<TGraphObject> TTabLabelObject::NewOfClass(int32_t AX, int32_t AY) const
{
    return std::make_unique<TTabLabelObject>(AX, AY, AX, AY);
}

TGraphObject* TTabLabelObject::CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target)
{
    if (!TLabelObject::CopyTo(Layers, Picture, Target)) return nullptr;
    if (auto* t = dynamic_cast<TTabLabelObject*>(Target)) {
        // The size goes along so that the copy has a usable frame before its first paint.
        t->TabWidth = TabWidth;
        t->TabHeight = TabHeight;
    }
    return Target;
}

TCustomDBTabData* TTabLabelObject::GetTabData() const
{
    TGraphObject* owner = GetOwner();
    // A data object of another type gives null as well, which DrawLabel and WriteLabel treat as
    // having no table.
    return owner ? dynamic_cast<TCustomDBTabData*>(owner->GetDataObject()) : nullptr;
}

TRect TTabLabelObject::CalcTableFrame()
{
    const int32_t ex = GetTextX(), ey = GetTextY(), w = TabWidth, h = TabHeight;
    // Only one half is rounded and the other side takes the rest, so the two add up to the full
    // size for odd numbers too.
    const int32_t halfW = RoundRealToInt(w / 2.0), halfH = RoundRealToInt(h / 2.0);
    int32_t left, top;
    // The label's own frame is set to cover the table, 15 longer along the leader.
    switch (Placement) {
    case lpRight:
        // With the text point at (100, 50) and a table of 40 by 20, the corner is (100, 40) and
        // the frame is 55 long with 10 on each side.
        left = ex, top = ey - halfH;
        FrameWidth = w + 15, FrameHeight = halfH, FrameDepth = h - halfH;
        break;
    case lpAbove:
        // The leader runs upright here, so the frame's length comes from the table's height and
        // its two sides from the width: 40 by 20 gives a length of 35 and sides of 20.
        left = ex - halfW, top = ey - h;
        FrameWidth = h + 15, FrameHeight = halfW, FrameDepth = w - halfW;
        break;
    case lpBelow:
        left = ex - halfW, top = ey;
        FrameWidth = h + 15, FrameHeight = halfW, FrameDepth = w - halfW;
        break;
    default:
        left = ex - w, top = ey - halfH;
        FrameWidth = w + 15, FrameHeight = halfH, FrameDepth = h - halfH;
        break;
    }
    return {left, top, left + w, top + h};
}

void TTabLabelObject::DrawLabel(TCanvas& DC, double Scale)
{
    TCustomDBTabData* data = GetTabData();
    if (GetDrawMode() == dmMoving || !GetOwner() || !data || !TextReadable(DC, Scale)) {
        TLabelObject::DrawLabel(DC, Scale);
        return;
    }
    const TRect frame = CalcTableFrame();
    DrawSheetTable(*data, DC, frame.Left, frame.Top, TabWidth, TabHeight);
    // Called again for its effect on the frame fields, because the drawing has just replaced
    // TabWidth and TabHeight.
    CalcTableFrame();
    const int32_t ex = GetTextX(), ey = GetTextY();
    // Styles 2 and 3 show the table without a leader; 4 and 5 add a ring of radius 2 at its far
    // end, as WriteLabel does.
    if (LabelStyle == 2 || LabelStyle == 3) return;
    DrawLine(DC, ex, ey, X, Y);
    if (LabelStyle == 4 || LabelStyle == 5) DC.Ellipse(ex - 2, ey - 2, ex + 2, ey + 2);
}

void TTabLabelObject::WriteLabel(TDXFDWGCanvas& Canvas)
{
    TCustomDBTabData* data = GetTabData();
    if (!data) {
        TLabelObject::WriteLabel(Canvas);
        return;
    }
    // One call is enough here, since exporting does not change the table's size.
    const TRect frame = CalcTableFrame();
    ExportSheetTable(*data, Canvas, frame.Left, frame.Top, TabWidth, TabHeight);
    const int32_t ex = GetTextX(), ey = GetTextY();
    if (LabelStyle == 2 || LabelStyle == 3) return;
    Canvas.LineEntity(ex, ey, X, Y);
    if (LabelStyle == 4 || LabelStyle == 5) Canvas.CircleEntity(ex, ey, 2.0);
}
