#include "controls/DTDlist.h"

#include <algorithm>
#include <cmath>

#include "controls/DToolBar.h"

TMDocklist::TMDocklist(TComponent* AOwner) : TCustomPanel(AOwner)
{
    ControlStyle &= ~csSetCaption;
    SetVisible(false);
    SetBevelOuter(bvNone);
    SetBevelInner(bvNone);
    BorderStyle = (Win31Look || !NewLook) ? bsSingle : bsNone;
}

TMDocklist::~TMDocklist()
{
    Destroying();
    FItems.clear();
}

TDockStatus TMDocklist::Side() const
{
    switch (GetAlign()) {
    case alLeft: return dsLeft;
    case alBottom: return dsBottom;
    case alRight: return dsRight;
    default: return dsTop;
    }
}

void TMDocklist::SetCtl3DLines(bool Value)
{
    FCtl3DLines = Value;
    FitDockListSize();
}

void TMDocklist::SetCtl3DLineType(TCtl3DLineType Value)
{
    FCtl3DLineType = Value;
    FitDockListSize();
}

int TMDocklist::Along(const TRect& r, bool start) const
{
    if (Horizontal()) return start ? r.Left : r.Right;
    return start ? r.Top : r.Bottom;
}

int TMDocklist::FindDockItem(const TControl* Control) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i]->Control == Control) return static_cast<int>(i);
    return -1;
}

TDockListItem* TMDocklist::DockRowItem(int Row, int& Index, TDockRowMode Mode) const
{
    const int n = ItemCount();
    auto inRow = [&](int i) { return i >= 0 && i < n && FItems[static_cast<size_t>(i)]->Row == Row; };
    switch (Mode) {
    case rmAt:
        return inRow(Index) ? Item(Index) : nullptr;
    case rmFirst:
        for (int i = 0; i < n; ++i)
            if (inRow(i)) return Item(Index = i);
        return nullptr;
    case rmNext:
        return inRow(Index + 1) ? Item(++Index) : nullptr;
    case rmPrev:
        return inRow(Index - 1) ? Item(--Index) : nullptr;
    case rmLast:
        for (int i = n - 1; i >= 0; --i)
            if (inRow(i)) return Item(Index = i);
        return nullptr;
    case rmLaterRow:
        for (int i = 0; i < n; ++i)
            if (Item(i)->Row > Row) return Item(Index = i);
        return nullptr;
    case rmEarlierRow:
        for (int i = n - 1; i >= 0; --i)
            if (Item(i)->Row < Row) return Item(Index = i);
        return nullptr;
    }
    return nullptr;
}

int TMDocklist::DockRowHeight(int Row, const TControl* LeaveOut) const
{
    int h = 0;
    for (const auto& r : FItems)
        if (r->Row == Row && r->Control != LeaveOut) h = std::max(h, r->AcrossEnd - r->AcrossStart);
    return h;
}

int TMDocklist::DockRowStart(const TControl* Control) const
{
    const bool wide = NewLook ? (Horizontal() || FCtl3DLines) : !Horizontal();
    return wide ? -BorderThickness(Control) : 0;
}

int TMDocklist::DockRowEnd(const TControl* Control) const
{
    const int len = Horizontal() ? ClientWidth() : ClientHeight();
    const bool wide = NewLook ? (Horizontal() || FCtl3DLines) : !Horizontal();
    return wide ? len + BorderThickness(Control) : len;
}

int TMDocklist::SideOffset(const TControl* Bar) const
{
    if (HasSingleBorder(Bar)) return 0;
    const TDockStatus s = Side();
    if (NewLook && (s == dsTop || (FCtl3DLines && (s == dsBottom || s == dsRight)))) return 0;
    return -2;
}

void TMDocklist::SetItemPosition(TDockListItem* r, int Along, int Across)
{
    TControl* c = r->Control;
    TRect b;
    if (Horizontal()) {
        b = Bounds(Along, Across, c->GetWidth(), c->GetHeight());
        r->AlongEnd = Along + c->GetWidth();
        r->AcrossEnd = Across + c->GetHeight();
    } else {
        int across = c->GetWidth();
        auto* bar = dynamic_cast<TDToolbar*>(c);
        if (bar && bar->GetToolBarType() == ttToolBar && !bar->GetUseControlWidth())
            across = bar->GetControlHeight() + 2 * bar->GetLRSpace() + (HasSingleBorder(c) ? 2 * BorderThickness(c) : 0);
        b = Bounds(Across, Along, across, c->GetHeight());
        r->AlongEnd = Along + c->GetHeight();
        r->AcrossEnd = Across + across;
    }
    r->AlongStart = Along;
    r->AcrossStart = Across;
    if (c->BoundsRect() != b) c->SetBoundsRect(b);
    if (auto* bar = dynamic_cast<TDToolbar*>(c)) bar->StoreBounds();
}

void TMDocklist::ApplyItemBounds(TDockListItem* r)
{
    const TRect b = Horizontal() ? Rect(r->AlongStart, r->AcrossStart, r->AlongEnd, r->AcrossEnd)
                                 : Rect(r->AcrossStart, r->AlongStart, r->AcrossEnd, r->AlongEnd);
    if (r->Control->BoundsRect() != b) r->Control->SetBoundsRect(b);
    if (auto* bar = dynamic_cast<TDToolbar*>(r->Control)) bar->StoreBounds();
}

void TMDocklist::InsertDockItem(TControl* Control, bool KeepRows, bool NewRecord, const TRect& Rect)
{
    std::unique_ptr<TDockListItem> rec;
    if (!NewRecord) {
        if (const int i = FindDockItem(Control); i >= 0) {
            rec = std::move(FItems[static_cast<size_t>(i)]);
            FItems.erase(FItems.begin() + i);
        } else if (FSpare && FSpare->Control == Control) {
            rec = std::move(FSpare);
        }
    }
    if (!rec) rec = std::make_unique<TDockListItem>();
    const TRect b = Control->BoundsRect();
    rec->Control = Control;
    rec->Row = 1;
    rec->Pos = 1;
    rec->AlongStart = Along(b, true);
    rec->AlongEnd = Along(b, false);
    rec->AcrossStart = Horizontal() ? b.Top : b.Left;
    rec->AcrossEnd = Horizontal() ? b.Bottom : b.Right;
    size_t at = FItems.size();
    bool rowFound = false;
    for (size_t i = 0; i < FItems.size(); ++i) {
        TDockListItem& r = *FItems[i];
        if (r.AcrossStart == rec->AcrossStart) {
            // Same row: in front of its first item, then past each item that starts before.
            if (!rowFound) {
                at = i;
                rec->Pos = 1;
            }
            rec->Row = r.Row;
            rowFound = true;
            if (r.AlongStart < rec->AlongStart) {
                rec->Pos = r.Pos + 1;
                at = i + 1;
            } else {
                ++r.Pos;
            }
        } else if (r.AcrossStart > rec->AcrossStart) {
            if (rowFound) break;
            at = i;
            rec->Pos = 1;
            // Rows already opened by the caller are kept; otherwise the record opens one.
            if (!KeepRows || rec->Row >= r.Row) {
                rec->Row = r.Row;
                ShiftDockRows(r.Row, Control, Rect, false);
            }
            break;
        } else {
            rec->Row = r.Row + 1;
            rec->Pos = 1;
            at = i + 1;
        }
    }
    const bool bar = dynamic_cast<TDToolbar*>(Control) != nullptr;
    if (bar) FitBarIntoRow(rec.get(), at, Rect);
    FItems.insert(FItems.begin() + static_cast<std::ptrdiff_t>(at), std::move(rec));
    if (bar) RebuildSeparators(KeepRows);
}

void TMDocklist::RemoveDockItem(TControl* Control, bool FreeRecord)
{
    const int i = FindDockItem(Control);
    if (i < 0) return;
    const int row = FItems[static_cast<size_t>(i)]->Row;
    if (FreeRecord) FItems.erase(FItems.begin() + i);
    else {
        FSpare = std::move(FItems[static_cast<size_t>(i)]);
        FItems.erase(FItems.begin() + i);
    }
    for (size_t k = static_cast<size_t>(i); k < FItems.size(); ++k)
        if (FItems[k]->Row == row) --FItems[k]->Pos;
    if (FreeRecord && dynamic_cast<TDToolbar*>(Control)) RebuildSeparators(true);
}

void TMDocklist::ReinsertDockItem(TControl* Bar, const TRect& Rect)
{
    RemoveDockItem(Bar, false);
    InsertDockItem(Bar, true, false, Rect);
}

void TMDocklist::ShiftDockRows(int Row, const TControl* Control, const TRect& Rect, bool Move)
{
    const bool wasBusy = Busy;
    Busy = true;
    int first = -1;
    DockRowItem(Row, first, rmFirst);
    if (first < 0) DockRowItem(Row, first, rmLaterRow);
    const int thick = Horizontal() ? Rect.Height() : Rect.Width();
    for (int i = std::max(first, 0); first >= 0 && i < ItemCount(); ++i) {
        TDockListItem* r = Item(i);
        if (r->Control == Control) continue;
        ++r->Row;
        if (Move) {
            r->AcrossStart += thick;
            r->AcrossEnd += thick;
            ApplyItemBounds(r);
        }
    }
    Busy = wasBusy;
}

void TMDocklist::LayoutDockRows()
{
    Busy = true;
    int rowCounter = 0, prevRow = 0, across = 0, next = 0, rowFirst = 0;
    for (int i = 0; i < ItemCount(); ++i) {
        TDockListItem* r = Item(i);
        TControl* c = r->Control;
        const int t = BorderThickness(c);
        const int rs = DockRowStart(c), re = DockRowEnd(c);
        const bool newRow = i == 0 || r->Row > prevRow;
        prevRow = r->Row;
        if (newRow) {
            int a = SideOffset(c);
            for (int k = rowFirst; i > 0 && k < i; ++k) {
                TDockListItem* p = Item(k);
                const int end = IsBorderlessCustomBar(p->Control) ? p->AcrossEnd : p->AcrossEnd - BorderThickness(p->Control);
                a = std::max(a, end);
            }
            across = i == 0 ? SideOffset(c) : a;
            ++rowCounter;
            rowFirst = i;
            next = rs;
        }
        int along = std::max(r->AlongStart, rs);
        if (!newRow) along = std::max(along, next);
        SetItemPosition(r, along, across);
        if (r->AlongEnd > re) {
            // Close the gaps nearest the overhanging item first, then pack the rest behind it.
            int overhang = r->AlongEnd - re;
            int j = i;
            for (; j >= rowFirst && overhang > 0; --j) {
                TDockListItem* q = Item(j);
                const int prevEnd = j == rowFirst ? rs : Item(j - 1)->AlongEnd - BorderThickness(Item(j - 1)->Control);
                const int take = std::min(std::max(q->AlongStart - prevEnd, 0), overhang);
                overhang -= take;
                if (overhang == 0) {
                    SetItemPosition(q, q->AlongStart - take, q->AcrossStart);
                    break;
                }
            }
            const int from = std::max(j, rowFirst);
            for (int k = from + 1; k <= i; ++k) {
                TDockListItem* p = Item(k - 1);
                SetItemPosition(Item(k), p->AlongEnd - BorderThickness(p->Control), Item(k)->AcrossStart);
            }
            if (overhang > 0 && j < rowFirst) SetItemPosition(Item(rowFirst), rs, Item(rowFirst)->AcrossStart);
        }
        next = r->AlongEnd - t;
        r->Row = rowCounter;
    }
    int pos = 0, row = 0;
    for (const auto& r : FItems) {
        pos = r->Row == row ? pos + 1 : 1;
        row = r->Row;
        r->Pos = pos;
    }
    // Each row's dock windows share its free space; the last row only in bottom and right
    // lists (in the others a row of dock windows is followed by a row of its own).
    for (int first = 0; first < ItemCount();) {
        int last = first;
        while (last + 1 < ItemCount() && Item(last + 1)->Row == Item(first)->Row) ++last;
        const bool lastRow = last + 1 == ItemCount();
        if (!lastRow || Side() == dsBottom || Side() == dsRight) ShareRowSpace(first, last);
        first = last + 1;
    }
    Busy = false;
}

bool IsDockWindow(const TControl* c)
{
    auto* bar = dynamic_cast<const TDToolbar*>(c);
    return bar && bar->GetToolBarType() == ttDockWindow;
}

int DockMinLength(const TControl* c)
{
    auto* bar = dynamic_cast<const TDToolbar*>(c);
    return (bar ? bar->GetLRSpace() : 0) + 2 * BorderThickness(c);
}

void TMDocklist::ShareRowSpace(int First, int Last)
{
    TControl* firstControl = Item(First)->Control;
    const int rs = DockRowStart(firstControl), re = DockRowEnd(firstControl);
    int free = 0, total = 0, windows = 0;
    for (int k = First; k <= Last; ++k) {
        TDockListItem* r = Item(k);
        const int prevEnd = k == First ? rs : Item(k - 1)->AlongEnd - BorderThickness(Item(k - 1)->Control);
        free += r->AlongStart - prevEnd;
        if (IsDockWindow(r->Control)) {
            total += r->AlongEnd - r->AlongStart;
            ++windows;
        }
    }
    free += re - Item(Last)->AlongEnd;
    if (windows == 0 || free == 0 || total <= 0) return;
    const bool wasBusy = Busy;
    Busy = true;
    int p = rs, taken = 0, seen = 0, lastWindow = -1;
    for (int k = First; k <= Last; ++k) {
        TDockListItem* r = Item(k);
        int len = r->AlongEnd - r->AlongStart;
        if (IsDockWindow(r->Control)) {
            ++seen;
            const int share = seen == windows ? free - taken
                                              : static_cast<int>(std::nearbyint(double(len) / total * free));
            const int grown = std::max(len + share, DockMinLength(r->Control));
            taken += grown - len;
            len = grown;
            lastWindow = k;
        }
        r->AlongStart = p;
        r->AlongEnd = p + len;
        ApplyItemBounds(r);
        p = r->AlongEnd - BorderThickness(r->Control);
    }
    // Minimal lengths took more than there was: the last dock windows give it back.
    int excess = taken - free;
    for (int k = lastWindow; k >= First && excess > 0; --k) {
        TDockListItem* r = Item(k);
        if (!IsDockWindow(r->Control)) continue;
        const int give = std::min(excess, r->AlongEnd - r->AlongStart - DockMinLength(r->Control));
        if (give <= 0) continue;
        r->AlongEnd -= give;
        excess -= give;
        ApplyItemBounds(r);
        for (int j = k + 1; j <= Last; ++j) {
            TDockListItem* q = Item(j);
            const int len = q->AlongEnd - q->AlongStart;
            q->AlongStart = Item(j - 1)->AlongEnd - BorderThickness(Item(j - 1)->Control);
            q->AlongEnd = q->AlongStart + len;
            ApplyItemBounds(q);
        }
    }
    Busy = wasBusy;
}

void TMDocklist::FitDockListSize()
{
    if (HasState(csDestroying)) return;
    const int t = BorderThickness(this);
    int thick = 0;
    if (FItems.empty()) {
        const bool w = Horizontal() ? (FCtl3DLines || !NewLook) : (NewLook && FCtl3DLineType == ltW95Look);
        thick = w ? t : 0;
    } else {
        for (int row = 1; row <= FItems.back()->Row; ++row) thick += DockRowHeight(row, nullptr) - t;
        if (IsBorderlessCustomBar(FItems.back()->Control)) ++thick;
        if (NewLook && !FCtl3DLines) thick -= t;
        if (!NewLook) thick += t;
    }
    thick = std::max(thick, 0);
    TRect b = BoundsRect();
    switch (Side()) {
    case dsTop: b.Bottom = b.Top + thick; break;
    case dsBottom: b.Top = b.Bottom - thick; break;
    case dsLeft: b.Right = b.Left + thick; break;
    default: b.Left = b.Right - thick; break;
    }
    if (b != BoundsRect()) {
        const bool wasBusy = Busy;
        Busy = true;
        SetBoundsRect(b);
        Busy = wasBusy;
        if (!Horizontal()) {
            if (Neighbour1) Neighbour1->Invalidate();
            if (Neighbour2) Neighbour2->Invalidate();
        }
    }
    Invalidate();
}

void TMDocklist::AlignControls(TControl*, TRect&)
{
    if (HasState(csDestroying) || Busy) return;
    if (!FItems.empty()) LayoutDockRows();
    FitDockListSize();
}

void TMDocklist::Dispatch(TMessage& Message)
{
    if (Message.Msg == DT_LISTSTYLE) {
        BorderStyle = (Win31Look || !NewLook) ? bsSingle : bsNone;
        Realign();
        return;
    }
    TCustomPanel::Dispatch(Message);
}

void TMDocklist::Paint()
{
    TCanvas& c = *Canvas();
    const TRect r = GetClientRect();
    c.Brush->SetColor(GetColor());
    c.FillRect(r);
    auto line = [&](TColor col, int x1, int y1, int x2, int y2) {
        c.Pen->SetColor(col);
        c.MoveTo(x1, y1);
        c.LineTo(x2, y2);
    };
    if (!NewLook) {
        c.Brush->SetColor(clBlack);
        if (Horizontal()) c.FrameRect(r);
        else {
            line(clBlack, 0, 0, 0, r.Bottom);
            line(clBlack, r.Right - 1, 0, r.Right - 1, r.Bottom);
        }
        return;
    }
    const bool edge = !FItems.empty() || FCtl3DLines;
    switch (Side()) {
    case dsTop:
        if (edge) {
            line(clBtnShadow, 0, 0, r.Right, 0);
            line(clBtnHighlight, 0, 1, r.Right, 1);
        }
        break;
    case dsBottom:
        if (edge && !FItems.empty()) {
            line(clBtnShadow, 0, 0, r.Right, 0);
            line(clBtnHighlight, 0, 1, r.Right, 1);
        }
        break;
    default:
        if (!FItems.empty() || (FCtl3DLines && FCtl3DLineType == ltW95Look)) {
            line(FCtl3DLines && FCtl3DLineType == ltW95Look ? clBlack : clBtnShadow, r.Right - 2, 0, r.Right - 2, r.Bottom);
            line(clBtnHighlight, r.Right - 1, 0, r.Right - 1, r.Bottom);
        }
        break;
    }
}
