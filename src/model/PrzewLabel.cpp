// The pipe's label: the size line above the values line, divided by a line across the label,
// and the designation in a rounded box at the label's end.
#include <algorithm>
#include <cmath>

#include "drawing16/Basgrobj.h"
#include "drawing16/BasgrobjLabels.h"
#include "drawing16/BasgrobjShapes.h"
#include "drawing16/DXFCanvas.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "model/Przewod0.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TPipeLabelLayout {
    std::string Size, Values, Designation;
    int32_t H = 0, H2 = 1, H4 = 1, Box = 0;
    // The box of the two lines, and the designation box beside it.
    TDrawRect16 Lines, DesignationBox;
    bool Along = true;
};

int32_t PipeLabelHalf(double v) { return std::max<int32_t>(1, static_cast<int32_t>(std::nearbyint(v))); }

TPipeLabelLayout PipeLabelLayout(TPrzewod0& pipe, v16::TLabelObject& label, TCanvas& measure)
{
    TPipeLabelLayout l;
    pipe.GetLabelLines(l.Size, l.Values, l.Designation);
    l.Size = Trim(l.Size);
    l.Values = Trim(l.Values);
    l.Designation = Trim(l.Designation);
    if (l.Size.empty()) std::swap(l.Size, l.Values);
    l.H = TextHeight16(measure, "W");
    l.H2 = PipeLabelHalf(l.H / 2.0);
    l.H4 = PipeLabelHalf(l.H / 4.0);
    l.Box = l.Designation.empty() ? 0 : TextWidth16(measure, l.Designation) + l.H2;
    const int32_t lines = std::max(TextWidth16(measure, l.Size), TextWidth16(measure, l.Values)) + l.H2;
    label.Length = lines + l.Box;
    label.Thickness = 2 * l.H;
    const TDrawRect16 r = label.TextBox();
    l.Along = label.Direction == v16::ldLeft16 || label.Direction == v16::ldRight16;
    l.Lines = l.DesignationBox = r;
    // Placement 1 (and 4) keeps the box at the start of the label's length, 2 (and 8) at its end.
    const bool atStart = label.Direction == v16::ldLeft16 || label.Direction == v16::ldUp16;
    if (l.Along) {
        const int32_t mid = (r.Top + r.Bottom) / 2;
        l.DesignationBox.Top = mid - (l.H + 4) / 2;
        l.DesignationBox.Bottom = l.DesignationBox.Top + l.H + 4;
        if (atStart) {
            l.DesignationBox.Right = r.Left + l.Box;
            l.Lines.Left = l.DesignationBox.Right;
        } else {
            l.DesignationBox.Left = r.Right - l.Box;
            l.Lines.Right = l.DesignationBox.Left;
        }
    } else {
        const int32_t mid = (r.Left + r.Right) / 2;
        l.DesignationBox.Left = mid - (l.H + 4) / 2;
        l.DesignationBox.Right = l.DesignationBox.Left + l.H + 4;
        if (atStart) {
            l.DesignationBox.Top = r.Bottom - l.Box;
            l.Lines.Bottom = l.DesignationBox.Top;
        } else {
            l.DesignationBox.Bottom = r.Top + l.Box;
            l.Lines.Top = l.DesignationBox.Bottom;
        }
    }
    return l;
}

}  // namespace

bool TPrzewod0::DrawLabel(TCanvas& dc, TCanvas* target, v16::TLabelObject& label)
{
    TCanvas& measure = target ? *target : dc;
    const TPipeLabelLayout l = PipeLabelLayout(*this, label, measure);
    const TDrawRect16& t = l.Lines;
    const TDrawRect16& b = l.DesignationBox;
    if (l.Along) {
        const int32_t mid = (t.Left + t.Right) / 2, middle = t.Top + l.H;
        TextOut16(dc, mid - TextWidth16(measure, l.Size) / 2, t.Top, l.Size);
        TextOut16(dc, mid - TextWidth16(measure, l.Values) / 2, middle, l.Values);
        DrawLine16(dc, label.TextBox().Left, middle, label.TextBox().Right, middle);
        if (l.Box) {
            dc.RoundRect(b.Left, b.Top, b.Right, b.Bottom, l.H, l.H);
            TextOut16(dc, b.Left + l.H4, b.Top + 2, l.Designation);
        }
    } else {
        const int32_t mid = (t.Top + t.Bottom) / 2, middle = t.Left + l.H;
        TextOutRotated16(dc, GraphFont16(), t.Left, mid + TextWidth16(measure, l.Size) / 2, 90, l.Size);
        TextOutRotated16(dc, GraphFont16(), middle, mid + TextWidth16(measure, l.Values) / 2, 90, l.Values);
        DrawLine16(dc, middle, label.TextBox().Top, middle, label.TextBox().Bottom);
        if (l.Box) {
            dc.RoundRect(b.Left, b.Top, b.Right, b.Bottom, l.H, l.H);
            TextOutRotated16(dc, GraphFont16(), b.Left + 2, b.Bottom - l.H4, 90, l.Designation);
        }
    }
    return true;
}

bool TPrzewod0::ExportLabel(TDXFCanvas& canvas, TCanvas* target, v16::TLabelObject& label)
{
    if (!target) return false;
    const TPipeLabelLayout l = PipeLabelLayout(*this, label, *target);
    const TDrawRect16& t = l.Lines;
    const TDrawRect16& b = l.DesignationBox;
    const TDrawRect16 r = label.TextBox();
    const std::string& layer = v16::ShapesLayerName(label);
    const double size = label.Layer ? label.Layer->GetFont().GetSize() : l.H;
    const bool italic = label.Layer && label.Layer->IsFontItalic();
    const int angle = l.Along ? 0 : 90;
    if (l.Along) {
        const double mid = (t.Left + t.Right) / 2.0;
        canvas.Text(layer, angle, l.Size, italic, size, mid, t.Top + l.H / 2.0);
        canvas.Text(layer, angle, l.Values, italic, size, mid, t.Top + 1.5 * l.H);
        canvas.Line(layer, r.Left, r.Top + l.H, r.Right, r.Top + l.H);
    } else {
        const double mid = (t.Top + t.Bottom) / 2.0;
        canvas.Text(layer, angle, l.Size, italic, size, t.Left + l.H / 2.0, mid);
        canvas.Text(layer, angle, l.Values, italic, size, t.Left + 1.5 * l.H, mid);
        canvas.Line(layer, r.Left + l.H, r.Top, r.Left + l.H, r.Bottom);
    }
    if (l.Box) {
        canvas.RoundRect(layer, b.Left, b.Top, b.Right, b.Bottom, l.H);
        canvas.Text(layer, angle, l.Designation, italic, size, (b.Left + b.Right) / 2.0, (b.Top + b.Bottom) / 2.0);
    }
    return true;
}
