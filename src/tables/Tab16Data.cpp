// The older table data: line texts into cells, column masks, line painting, and the user's
// table format.
#include <algorithm>

#include "foundation/ObjStream16.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "tables/Tab16.h"
#include "tables/TabEdit16.h"
#include "tables/TabGrid16.h"

namespace {

constexpr int32_t Tab16AllColumns = 0x0FFFFFFF;

bool Tab16ColumnShown(int32_t mask, int32_t i) { return i >= 32 || ((static_cast<uint32_t>(mask) >> i) & 1u) != 0; }

std::u32string Tab16Cut(std::u32string s)
{
    if (s.size() > static_cast<size_t>(TabMaxLen16)) s.resize(TabMaxLen16);
    return s;
}

void Tab16Line(TCanvas& c, int x1, int y1, int x2, int y2)
{
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
}

// The cells that are not for filling: diagonal hatching over the background.
void Tab16Hatch(TCanvas& c, const TRect& r, TColor bk)
{
    c.Brush->SetStyle(bsSolid);
    c.Brush->SetColor(bk);
    c.FillRect(r);
    const int saved = c.SaveState();
    c.IntersectClipRect(r);
    c.Pen->SetColor(clBtnShadow);
    for (int x = r.Left - r.Height(); x < r.Right; x += 4) Tab16Line(c, x, r.Bottom, x + r.Height(), r.Top);
    c.RestoreState(saved);
}

TColor Tab16KindColor(char32_t kind, TColor normal)
{
    switch (kind) {
    case U'R': return clRed;
    case U'G': return clGreen;
    case U'X': return clBlue;
    case U'M': return clMaroon;
    default: return normal;
    }
}

} // namespace

// ================================================================ TTabFormat16

TTabFormat16::TTabFormat16(TComponent* AOwner) : TComponent(AOwner) { Reset(); }

TTabFormat16::~TTabFormat16()
{
    if (FData) FData->FTabFormat = nullptr;
}

void TTabFormat16::Reset()
{
    FRowMask = Tab16AllColumns;
    FColMask = Tab16AllColumns;
    FSortKey = 0;
    FFirstLineOnly = false;
}

void TTabFormat16::Load(TObjectStream16& s)
{
    uint8_t bytes[13];
    s.ReadBuffer(bytes, sizeof bytes);
    auto int32At = [&](int i) {
        return static_cast<int32_t>(static_cast<uint32_t>(bytes[i]) | static_cast<uint32_t>(bytes[i + 1]) << 8 |
                                    static_cast<uint32_t>(bytes[i + 2]) << 16 |
                                    static_cast<uint32_t>(bytes[i + 3]) << 24);
    };
    FFirstLineOnly = bytes[0] != 0;
    FSortKey = int32At(1);
    FRowMask = int32At(5);
    FColMask = int32At(9);
    if (FRowMask == 0) FRowMask = -1;
    if (FColMask == 0) FColMask = -1;
}

void TTabFormat16::Store(TObjectStream16& s) const
{
    uint8_t bytes[13];
    bytes[0] = FFirstLineOnly ? 1 : 0;
    auto put = [&](int i, int32_t v) {
        for (int k = 0; k < 4; ++k) bytes[i + k] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k));
    };
    put(1, FSortKey);
    put(5, FRowMask);
    put(9, FColMask);
    s.WriteBuffer(bytes, sizeof bytes);
}

void TTabFormat16::AssignTo(TTabFormat16& Dest) const
{
    Dest.FFirstLineOnly = FFirstLineOnly;
    Dest.FRowMask = FRowMask;
    Dest.FColMask = FColMask;
    Dest.FSortKey = FSortKey;
}

void TTabFormat16::DoEditFormat(uint8_t EditFormatType)
{
    if (OnEditFormat) OnEditFormat(this, this, EditFormatType);
}

void TTabFormat16::Changed(uint8_t code)
{
    if (!FData) return;
    FData->DoChangeFormat(code);
    FData->DataChanged();
}

void TTabFormat16::SetFirstLineOnly(bool v)
{
    if (v == FFirstLineOnly) return;
    FFirstLineOnly = v;
    Changed(3);
}

void TTabFormat16::SetRowMask(int32_t v)
{
    if (v == FRowMask) return;
    FRowMask = v;
    Changed(1);
}

void TTabFormat16::SetColMask(int32_t v)
{
    if (v == FColMask) return;
    FColMask = v;
    Changed(2);
}

void TTabFormat16::SetSortKey(int32_t v)
{
    if (v == FSortKey) return;
    FSortKey = v;
    Changed(4);
}

// ================================================================ TTabData16

TTabData16::TTabData16(TComponent* AOwner) : TLinesDataSource16(AOwner) {}

TTabData16::~TTabData16()
{
    if (FWindow) FWindow->SetTabData(nullptr);
    if (FGrid) FGrid->SetTabData(nullptr);
    if (FTabFormat) FTabFormat->FData = nullptr;
}

void TTabData16::LoadFromStrings()
{
    for (std::string& line : FHeaderLines) line = StringReplace(line, "|", "\u00A6", rfReplaceAll);
    FHeaderCount = static_cast<int32_t>(FHeaderLines.size());
    UpdateLineWidth();
}

void TTabData16::SetHeaderLines(const std::vector<std::string>& Value)
{
    FHeaderLines = Value;
    if (FHeaderLines.empty()) FHeaderLines.emplace_back(" ");
    FHeaderCount = static_cast<int32_t>(FHeaderLines.size());
    DataChanged();
}

void TTabData16::UpdateLineWidth()
{
    const std::u32string h = GetHeaderLineW(0);
    int32_t width = static_cast<int32_t>(h.size());
    for (size_t i = 0; i < h.size(); ++i) {
        if (h[i] != U'%' || (i > 0 && h[i - 1] != TabSep16)) continue;
        if (i + 1 >= h.size()) break;
        width -= h[i + 1] == U'%' ? 1 : 2;
        ++i;
    }
    FLineWidth = width;
}

void TTabData16::DataChanged()
{
    UpdateLineWidth();
    if (FGrid) FGrid->DataChanged();
    if (!FWindow) return;
    TTab16& w = *FWindow;
    w.FEditorAllowed = true;
    w.HideEditor();
    w.FSetUpPending = true;
    if (w.HandleAllocated()) {
        w.SetUp();
        w.Invalidate();
        w.Update();
    }
    w.FCur.Col = std::max(0, std::min(w.FCur.Col, w.CellCount() - 1));
}

void TTabData16::CellsChanged(int32_t aCol1, int32_t aRow1, int32_t aCol2, int32_t aRow2, bool)
{
    if (FGrid) FGrid->Invalidate();
    if (!FWindow || !FWindow->HandleAllocated()) return;
    const TRect r1 = FWindow->RangeRect({ToViewCol(aCol1), aRow1}, {ToViewCol(aCol2), aRow2});
    FWindow->InvalidateRect(TRect{0, r1.Top, FWindow->ClientWidth(), r1.Bottom});
    FWindow->Update();
}

void TTabData16::GotoLine(int32_t aRow)
{
    if (aRow < 0 || aRow >= GetCount()) return;
    if (FGrid) FGrid->SetRow(FGrid->GetFixedRows() + aRow);
    if (!FWindow) return;
    TTab16& w = *FWindow;
    w.FAnchor = w.FSelStart = w.FSelEnd = w.FCur;
    w.HideEditor();
    w.FRowPicked = true;
    TTabPos16 p{w.FCur.Col, aRow};
    w.FCur = p;
    w.ScrollIntoView(p);
    w.LoadLine(aRow);
    w.FAnchor = w.FSelStart = {0, aRow};
    w.FSelEnd = {w.CellCount(), aRow};
    w.Invalidate();
    w.Update();
}

void TTabData16::HideEditor()
{
    if (FWindow) FWindow->HideEditor();
}

void TTabData16::CollapseSelection()
{
    if (!FWindow) return;
    TTab16& w = *FWindow;
    w.FAnchor = w.FSelStart = w.FSelEnd = w.FCur;
    w.Invalidate();
}

void TTabData16::SetTabFormat(TTabFormat16* Value)
{
    if (Value == FTabFormat) return;
    if (FTabFormat) FTabFormat->FData = nullptr;
    FTabFormat = Value;
    if (Value) {
        if (Value->FData && Value->FData != this) Value->FData->FTabFormat = nullptr;
        Value->FData = this;
    }
    DoChangeFormat(1);
    DoChangeFormat(2);
    DoChangeFormat(4);
    DataChanged();
}

int32_t TTabData16::Compare(const void* key1, const void* key2)
{
    if (!OnCompareEvent || !FTabFormat) return -1;
    int32_t result = -1;
    try {
        OnCompareEvent(key1, key2, static_cast<uint8_t>(FTabFormat->GetSortKey()), result);
    } catch (...) {
        return -1;
    }
    return result;
}

std::u32string TTabData16::GetHeaderLineW(int32_t aIndex)
{
    if (aIndex < 0 || FHeaderLines.empty()) return U" ";
    aIndex = std::min(aIndex, static_cast<int32_t>(FHeaderLines.size()) - 1);
    std::u32string t = Tab16Cut(Utf8Decode(FHeaderLines[static_cast<size_t>(aIndex)]));
    ApplyColMask(t);
    return t;
}

std::u32string TTabData16::GetLineW(int32_t aRow)
{
    std::string s;
    if (OnGetLine) OnGetLine(this, aRow, s);
    if (Trim(s).empty()) return GetHeaderLineW(0);
    std::u32string t = Tab16Cut(Utf8Decode(s));
    ApplyColMask(t);
    return t;
}

std::string TTabData16::GetLine(int32_t aRow) { return Utf8Encode(GetLineW(aRow)); }

std::string TTabData16::GetHeaderLine(int32_t aIndex) { return Utf8Encode(GetHeaderLineW(aIndex)); }

void TTabData16::ApplyColMask(std::u32string& Text) const
{
    if (!FTabFormat || !FTabFormat->GetFirstLineOnly() || FTabFormat->GetColMask() == Tab16AllColumns ||
        FHeaderLines.empty())
        return;
    const int32_t mask = FTabFormat->GetColMask();
    const std::u32string header = Tab16Cut(Utf8Decode(FHeaderLines[0]));
    size_t place = 0, hp = 0;
    bool kept = false;
    for (int32_t i = 0;; ++i) {
        const size_t sep = header.find(TabSep16, hp);
        if (sep == std::u32string::npos) {
            if (!Tab16ColumnShown(mask, i) && place <= Text.size()) {
                Text.resize(place);
                if (kept && place > 0 && Text[place - 1] == TabSep16) Text.pop_back();
            }
            return;
        }
        const size_t w = sep - hp + 1;
        size_t prefix = 0;
        if (place < Text.size() && Text[place] == U'%' && place + 1 < Text.size())
            prefix = Text[place + 1] == U'%' ? 1 : 2;
        if (Tab16ColumnShown(mask, i)) {
            place += w + prefix;
            kept = true;
        } else if (place < Text.size()) {
            Text.erase(place, w + prefix);
        }
        hp = sep + 1;
        if (place >= Text.size()) return;
    }
}

int32_t TTabData16::ToDataCol(int32_t aCol)
{
    if (!FTabFormat) return aCol;
    if (FTabFormat->GetColMask() == 0) FTabFormat->SetColMask(-1);
    const int32_t mask = FTabFormat->GetColMask();
    for (int32_t i = 0; i <= aCol && i < 32; ++i)
        if (!Tab16ColumnShown(mask, i)) ++aCol;
    return aCol;
}

int32_t TTabData16::ToViewCol(int32_t aCol) const
{
    if (!FTabFormat) return aCol;
    const int32_t mask = FTabFormat->GetColMask();
    int32_t hidden = 0;
    for (int32_t i = 0; i < aCol && i < 32; ++i)
        if (!Tab16ColumnShown(mask, i)) ++hidden;
    return aCol - hidden;
}

bool TTabData16::DoInsRow(int32_t aRow)
{
    bool ok = false;
    if (OnInsRow) OnInsRow(this, aRow, ok);
    return ok;
}

bool TTabData16::DoDelRow(int32_t aRow)
{
    bool ok = false;
    if (OnDelRow) OnDelRow(this, aRow, ok);
    return ok;
}

bool TTabData16::CheckCell(int32_t aRow, int32_t aCol, const std::string& CellStr, const std::string& CellOrgStr)
{
    bool ok = true;
    if (OnCheckCell) OnCheckCell(this, aRow, ToDataCol(aCol), CellStr, CellOrgStr, ok);
    return ok;
}

void TTabData16::GetCellHint(int32_t aRow, int32_t aCol, std::string& aHint, const std::string& Initial)
{
    aHint = Initial;
    aRow = std::max(0, std::min(aRow, GetCount() - 1));
    if (OnGetHint) OnGetHint(this, aRow, ToDataCol(aCol), aHint);
}

void TTabData16::CellEnter(int32_t aRow, int32_t aCol)
{
    const int32_t col = ToDataCol(aCol);
    if (OnCellEnter) OnCellEnter(this, aRow, col);
    if (FWindow && FWindow->OnCellEnter) FWindow->OnCellEnter(FWindow, aRow, col);
}

std::string TTabData16::CellHelp(TObject* Sender, int32_t aRow, bool& ShowContextHelp, const std::string& aText,
                                 int32_t aCol)
{
    std::string text = Trim(aText);
    if (OnHelp) OnHelp(Sender, aRow, ToDataCol(aCol), text, ShowContextHelp);
    if (FWindow && FWindow->GetEditor()) {
        FWindow->FNotEntered = false;
        FWindow->FSelectionShown = true;
    }
    return Trim(text).empty() ? std::string() : text;
}

std::string TTabData16::CellPullDown(TObject* Sender, int32_t aRow, const std::string& aText, int32_t H, int32_t W,
                                     int32_t Y, int32_t X, int32_t aCol)
{
    std::string text = aText;
    if (OnCellPullDown) OnCellPullDown(Sender, aRow, ToDataCol(aCol), X, Y, W, H, text);
    if (FWindow && FWindow->GetEditor()) {
        FWindow->FNotEntered = false;
        FWindow->FSelectionShown = true;
    }
    return Trim(text).empty() ? std::string() : text;
}

void TTabData16::DoChangeFormat(uint8_t Code)
{
    if (OnChangeFormat) OnChangeFormat(this, FTabFormat, Code);
}

void TTabData16::EditFormat(uint8_t Code)
{
    if (FTabFormat) FTabFormat->DoEditFormat(Code);
}

void TTabData16::DrawLine(int32_t Index, TCanvas& Canvas, uint32_t Flags, const TRect& Rect, const TTabLineInfo16& Info)
{
    int L = Rect.Left, R = Rect.Right;
    const int T = Rect.Top, B = Rect.Bottom;
    const bool print = (Flags & tdlPrint) != 0, header = (Flags & tdlHeader) != 0;
    std::u32string own;
    const std::u32string* text = Info.Text;
    if (print || !FWindow || !text) {
        own = header ? GetHeaderLineW(Index) : GetLineW(Index);
        text = &own;
        if (print || !FWindow) R = 32767;
    }
    const std::u32string& t = *text;
    const int cx = Info.CharWidth, hw = cx / 2;
    const int dy = ((B + 1 - T) - Info.CharHeight) / 2;
    char32_t kind = t.size() > 1 && t[0] == U'%' ? t[1] : Info.Kind;
    TColor bk = Info.BkColor, fc = Info.FontColor;
    if (print) {
        bk = clWhite;
        fc = clBlack;
    } else if (header) {
        bk = Info.HeadColor;
    } else if (kind == U'H') {
        bk = clYellow;
    } else if (kind == U'E') {
        bk = clRed;
    }
    Canvas.Pen->SetMode(pmCopy);
    Canvas.Pen->SetWidth(1);
    Canvas.Pen->SetStyle(psSolid);
    size_t pos = 0;
    while (L < R) {
        const size_t sep = t.find(TabSep16, pos);
        const bool end = sep == std::u32string::npos;
        const size_t n = (end ? t.size() : sep) - pos;
        const size_t prefix = kind != U' ' && n > 0 && t[pos] == U'%' ? std::min<size_t>(2, n) : 0;
        const int right = L + static_cast<int>(n + 1 - prefix) * cx;
        std::u32string cellText = t.substr(pos + prefix, n - prefix);
        if (!end) cellText.push_back(U' ');
        const TRect cr{L, T, right, B};
        Canvas.Pen->SetColor(print ? clBlack : clBtnShadow);
        Canvas.Font->SetColor(print ? clBlack : Tab16KindColor(kind, fc));
        const bool owner = kind == U'O' && OnOwnerDrawCell;
        if (kind == U'-' && !print) {
            Tab16Hatch(Canvas, cr, Info.BkColor);
            bk = Info.BkColor;
        } else if (owner) {
            OnOwnerDrawCell(this, Canvas, Index, 0, cr, 0);
            Tab16Line(Canvas, L, T - 1, right, T - 1);
        } else if (kind != U'-') {
            Canvas.Brush->SetColor(bk);
            Canvas.Brush->SetStyle(print ? bsClear : bsSolid);
            Canvas.TextRect(cr, L + hw, T + dy, Utf8Encode(cellText));
            Canvas.Brush->SetStyle(bsSolid);
        }
        if (!print) {
            if (kind != U'N') {
                if (kind == U'E' || kind == U'H') Tab16Line(Canvas, L, T - 1, right, T - 1);
                if (kind == U'C') {
                    Tab16Line(Canvas, L - 1, T - 1, L - 1, B);
                    Tab16Line(Canvas, L, T - 1, right, T - 1);
                }
                if (kind != U'B') Tab16Line(Canvas, L, B, right, B);
                Tab16Line(Canvas, right - 1, B, right - 1, T - 1);
            }
            if (header) {
                Canvas.Pen->SetColor(clBtnHighlight);
                Tab16Line(Canvas, L, T, L, B);
                if (Index == 0) Tab16Line(Canvas, L, T, right - 1, T);
            }
        } else if (kind != U'N') {
            if (kind != U'B') {
                Tab16Line(Canvas, L, B, right, B);
                if (kind == U'C' || kind == U'H' || header || (Flags & tdlTopEdges)) Tab16Line(Canvas, L, T, right, T);
            }
            Tab16Line(Canvas, L, T, L, B);
            Tab16Line(Canvas, right - 1, T, right - 1, B);
        }
        L = right;
        if (end) break;
        pos = sep + 1;
        kind = pos + 1 < t.size() && t[pos] == U'%' ? t[pos + 1] : U' ';
    }
}
