// The splitters of a dock list: where they go, how they follow the dock windows, and how
// far they may be dragged.
#include <algorithm>
#include <cmath>

#include "controls/DTDlist.h"
#include "controls/DTWinSep.h"
#include "controls/DToolBar.h"

namespace {

// Gives null for a null record as well as for a record holding an ordinary bar, so a failed lookup
// can be passed straight in.
TWinSeparator* DockSepOf(const TDockListItem* r) { return r ? dynamic_cast<TWinSeparator*>(r->Control) : nullptr; }

// True only for a splitter that lies across its row. Row splitters give false, which keeps them
// out of the cleanup in RebuildSeparators.
bool DockIsWindowSep(const TDockListItem* r)
{
    const TWinSeparator* s = DockSepOf(r);
    return s && !s->RowSplitter();
}

int DockFrameWidth() { return GetSystemMetrics(SM_CXFRAME); }

// Splitters are one pixel longer on their outer side in the old looks and for custom bars.
int DockSepExtra(const TControl* Bar)
{
    auto* bar = dynamic_cast<const TBaseDToolBar*>(Bar);
    return Win31Look || (bar && bar->GetStyle() == tsCustom) ? 1 : 0;
}

// Keeps the list busy while it moves its items itself.
class TDockBusy {
public:
    // The former value is stored because these scopes nest: AddDockSeparator opens one inside
    // RebuildSeparators, and the list must still be busy when the inner one ends. While Busy is
    // set, TWinSeparator::SetBounds does not report its moves to the list.
    explicit TDockBusy(TMDocklist* l) : FList(l), FWas(l->Busy) { l->Busy = true; }
    ~TDockBusy() { FList->Busy = FWas; }
    TDockBusy(const TDockBusy&) = delete;
    TDockBusy& operator=(const TDockBusy&) = delete;

private:
    TMDocklist* FList;
    bool FWas;
};

} // namespace

// Length adds whole record lengths, so a border shared by two touching windows counts twice:
// 0..100 and 98..200 give 202.
int TMDocklist::DockRowWindows(int Row, int& Length) const
{
    int n = 0;
    Length = 0;
    for (const auto& r : FItems)
        if (r->Row == Row && IsDockWindow(r->Control)) {
            ++n;
            Length += r->AlongEnd - r->AlongStart;
        }
    return n;
}

// Adds the gaps between the records to the space behind the last one. Neighbours overlap by one
// border thickness, so a gap is measured from the previous end less that border. In a row from 0
// to 200 with borders of 2, records 0..80 and 78..150 leave no gap and the result is 50. Control
// serves only to find the ends of the row.
int TMDocklist::DockRowFreeSpace(int Row, const TControl* Control) const
{
    const int rs = DockRowStart(Control), re = DockRowEnd(Control);
    int i = -1;
    const TDockListItem* r = DockRowItem(Row, i, rmFirst);
    if (!r) return re - rs;
    int free = 0, prevEnd = rs;
    const TDockListItem* last = r;
    for (; r; r = DockRowItem(Row, i, rmNext)) {
        free += r->AlongStart - prevEnd;
        prevEnd = r->AlongEnd - BorderThickness(r->Control);
        last = r;
    }
    return free + re - last->AlongEnd;
}

// Lines up records From..Last from Start without changing their lengths, each overlapping the one
// before by that one's border. The indexes must be neighbours in one row; nothing happens when
// Last is below From.
void TMDocklist::PackRow(int From, int Last, int Start)
{
    for (int k = From; k <= Last; ++k) {
        TDockListItem* q = Item(k);
        const int len = q->AlongEnd - q->AlongStart;
        q->AlongStart = k == From ? Start : Item(k - 1)->AlongEnd - BorderThickness(Item(k - 1)->Control);
        q->AlongEnd = q->AlongStart + len;
        ApplyItemBounds(q);
    }
}

// Shortens the dock windows of the row, then pushes the records apart around index At. At must not
// be below the row's first index, since the loop over the records behind runs down to it. A row
// without other records, or one where no dock window is involved, is left as it is.
void TMDocklist::FitBarIntoRow(TDockListItem* Rec, size_t At, const TRect& Rect)
{
    TControl* bar = Rec->Control;
    int first = -1, last = -1;
    for (int i = 0; i < ItemCount(); ++i)
        if (Item(i)->Row == Rec->Row && Item(i)->Control != bar) {
            if (first < 0) first = i;
            last = i;
        }
    if (first < 0) return;
    int windowsLen = 0;
    const int windows = DockRowWindows(Rec->Row, windowsLen);
    const bool dockWindow = IsDockWindow(bar);
    if (!dockWindow && windows == 0) return;
    TDockBusy busy(this);
    const int t = BorderThickness(bar);
    // One border is taken off because the bar shares it with its neighbour.
    const int need = dockWindow ? Along(Rect, false) - Along(Rect, true) - t : Rec->AlongEnd - Rec->AlongStart - t;
    // Must be measured before the windows are shortened below, or the space they give up would be
    // counted twice.
    const int free = DockRowFreeSpace(Rec->Row, bar);
    const int rs = DockRowStart(bar), re = DockRowEnd(bar);
    // Every dock window of the row gives up its share of what the bar needs.
    int taken = 0, lastWindow = -1;
    for (int k = first; k <= last; ++k) {
        TDockListItem* q = Item(k);
        if (!IsDockWindow(q->Control) || windowsLen <= 0) continue;
        const int len = q->AlongEnd - q->AlongStart;
        // The share follows the window's length: with windows of 100 and 300 and a need of 80 they
        // give 20 and 60.
        const int share = static_cast<int>(std::nearbyint(double(len) / windowsLen * need));
        // The outer limit to len keeps a window that is already below its minimal length from
        // growing here.
        const int kept = std::min(len, std::max(len - share, DockMinLength(q->Control)));
        taken += len - kept;
        q->AlongEnd = q->AlongStart + kept;
        lastWindow = k;
    }
    // Not enough: the last dock windows give more.
    for (int k = lastWindow, rest = need - taken - free; k >= first && rest > 0; --k) {
        TDockListItem* q = Item(k);
        if (!IsDockWindow(q->Control)) continue;
        const int give = std::min(rest, q->AlongEnd - q->AlongStart - DockMinLength(q->Control));
        if (give <= 0) continue;
        q->AlongEnd -= give;
        rest -= give;
    }
    // The records in front go to the row start, those behind to its end; the bar spans the rest.
    const int frontLast = std::min(static_cast<int>(At) - 1, last);
    if (frontLast >= first) PackRow(first, frontLast, rs);
    int end = re;
    // Runs backwards because each record's end depends on the start of the one behind it. With a
    // row end of 400 and a border of 2, a record of length 100 takes 300..400 and the next end is
    // 302.
    for (int k = last; k > frontLast; --k) {
        TDockListItem* q = Item(k);
        const int len = q->AlongEnd - q->AlongStart;
        q->AlongEnd = end;
        q->AlongStart = end - len;
        ApplyItemBounds(q);
        end = q->AlongStart + BorderThickness(q->Control);
    }
    Rec->AlongStart = frontLast >= first ? Item(frontLast)->AlongEnd - BorderThickness(Item(frontLast)->Control) : rs;
    // In a crowded row the minimal length wins, so the bar may reach past the start of the records
    // behind it.
    Rec->AlongEnd = std::max(end, Rec->AlongStart + DockMinLength(bar));
    ApplyItemBounds(Rec);
}

// The new control belongs to the list's owner, and its record is made by InsertDockItem. The busy
// scope covers the placing, so the splitter's first bounds are not taken for a move.
TWinSeparator* TMDocklist::AddDockSeparator(const TRect& Rect, bool RunTime, TControl* Bar, bool Across, int Row)
{
    TDockBusy busy(this);
    auto* sep = new TWinSeparator(Owner());
    // A splitter across a horizontal list and one along a vertical list both get 0, the other two
    // cases 1.
    sep->Orientation = Horizontal() == Across ? 0 : 1;
    // Takes over the frame settings of the bar. For a null Bar or another class the splitter keeps
    // its defaults.
    if (auto* bar = dynamic_cast<TDToolbar*>(Bar)) {
        sep->SetBorderWidth(bar->GetBorderWidth());
        sep->BorderStyle = bar->GetBorderStyle();
        sep->SetBevelWidth(bar->GetBevelWidth());
        sep->SetBevelOuter(bar->GetBevelOuter());
        sep->SetBevelInner(bar->GetBevelInner());
        sep->Style = bar->GetStyle();
    }
    sep->SetBoundsRect(Rect);
    sep->SetParent(this);
    sep->SetVisible(true);
    // A row splitter needs a row number of its own, so the rows are shifted before it is inserted.
    // It stands after the bar's row at the top or left and before it at the bottom or right, which
    // is where RowSeparatorItem looks. A window splitter shares the bar's row and needs no shift.
    if (!Across) ShiftDockRows(Row + (Side() == dsTop || Side() == dsLeft ? 1 : 0), sep, Rect, RunTime);
    InsertDockItem(sep, RunTime, true, Rect);
    return sep;
}

// The window at Index gives up a frame width for the splitter, as far as its minimal length
// allows; otherwise the splitter reaches over the neighbour.
void TMDocklist::AddWindowSeparator(int Index, bool InFront, bool RunTime)
{
    TDockListItem* r = Item(Index);
    TControl* c = r->Control;
    const int fw = DockFrameWidth(), t = BorderThickness(c), minLen = DockMinLength(c);
    int a = 0, b = 0;
    if (InFront) {
        // For a window 100..200 with a minimal length of 60, a frame width of 4 and a border of 2,
        // the start moves to 104 and the splitter spans 100..106, overlapping the window by its
        // border.
        r->AlongStart = std::max(r->AlongStart, std::min(r->AlongStart + fw, r->AlongEnd - minLen));
        a = r->AlongStart - fw - DockSepExtra(c);
        b = r->AlongStart + t;
    } else {
        r->AlongEnd = std::min(r->AlongEnd, std::max(r->AlongEnd - fw, r->AlongStart + minLen));
        a = r->AlongEnd - t;
        b = r->AlongEnd + fw + DockSepExtra(c);
    }
    ApplyItemBounds(r);
    const TRect rect = Horizontal() ? ::Rect(a, r->AcrossStart, b, r->AcrossEnd) : ::Rect(r->AcrossStart, a, r->AcrossEnd, b);
    AddDockSeparator(rect, RunTime, c, true, r->Row);
}

// Works in two passes: the first adds missing splitters, the second collects those still wanted
// and deletes the rest.
void TMDocklist::RebuildSeparators(bool KeepRows)
{
    TDockBusy busy(this);
    // The dock window after the one at index i in its row, or -1.
    auto nextWindow = [this](int i) {
        for (int j = i + 1; j < ItemCount() && Item(j)->Row == Item(i)->Row; ++j)
            if (IsDockWindow(Item(j)->Control)) return j;
        return -1;
    };
    for (int i = 0; i < ItemCount(); ++i) {
        if (!IsDockWindow(Item(i)->Control)) continue;
        // Inserting a splitter shifts the indexes, so the window is looked up again by its control
        // after each insertion.
        TControl* self = Item(i)->Control;
        const int j = nextWindow(i);
        if (j < 0) continue;
        // Two adjacent windows get one splitter, because the one added here is then found at i + 1
        // by the next test. With a fixed bar between them, each window gets its own beside it.
        if (!DockSepOf(Item(j - 1))) AddWindowSeparator(j, true, KeepRows);
        i = FindDockItem(self);
        if (!DockSepOf(Item(i + 1))) AddWindowSeparator(i, false, KeepRows);
        i = FindDockItem(self);
    }
    // A window splitter stays only between two dock windows of its row.
    std::vector<TWinSeparator*> keep;
    for (int i = 0; i < ItemCount(); ++i) {
        if (!IsDockWindow(Item(i)->Control)) continue;
        const int j = nextWindow(i);
        if (j < 0) continue;
        if (auto* s = DockSepOf(Item(i + 1))) keep.push_back(s);
        if (auto* s = DockSepOf(Item(j - 1))) keep.push_back(s);
    }
    // Collected first and deleted afterwards, because the splitter's destructor removes its record
    // from FItems and would disturb the loop over it.
    std::vector<TWinSeparator*> drop;
    for (const auto& r : FItems)
        if (DockIsWindowSep(r.get()) && std::find(keep.begin(), keep.end(), DockSepOf(r.get())) == keep.end())
            drop.push_back(DockSepOf(r.get()));
    for (TWinSeparator* s : drop) delete s;
}

// Looks at the nearest record of the adjoining row: the following row at the top or left, the
// preceding one at the bottom or right. A splitter across that row does not count.
TDockListItem* TMDocklist::RowSeparatorItem(int Row) const
{
    int i = -1;
    const bool before = Side() == dsBottom || Side() == dsRight;
    TDockListItem* r = before ? DockRowItem(Row - 1, i, rmLast) : DockRowItem(Row + 1, i, rmFirst);
    const TWinSeparator* s = DockSepOf(r);
    return s && s->RowSplitter() ? r : nullptr;
}

// Called from TWinSeparator::SetBounds once the control has its new place; Amount is the signed
// distance. A splitter without a record changes nothing.
void TMDocklist::ApplySeparatorMove(TWinSeparator* Sep, int Amount)
{
    const int i = FindDockItem(Sep);
    if (i < 0) return;
    {
        TDockBusy busy(this);
        TDockListItem* r = Item(i);
        const TRect b = Sep->BoundsRect();
        if (!Sep->RowSplitter()) {
            r->AlongStart = Along(b, true);
            r->AlongEnd = Along(b, false);
            for (int j = i - 1; j >= 0 && Item(j)->Row == r->Row; --j)
                if (IsDockWindow(Item(j)->Control)) {
                    Item(j)->AlongEnd += Amount;
                    ApplyItemBounds(Item(j));
                    break;
                }
            // Fixed bars between the splitter and the next dock window shift whole, while that
            // window moves only its start and keeps its end. With an Amount of 10, a window at
            // 104..200 becomes 114..200.
            for (int j = i + 1; j < ItemCount() && Item(j)->Row == r->Row; ++j) {
                TDockListItem* q = Item(j);
                q->AlongStart += Amount;
                if (IsDockWindow(q->Control)) {
                    ApplyItemBounds(q);
                    break;
                }
                q->AlongEnd += Amount;
                ApplyItemBounds(q);
            }
        } else {
            r->AcrossStart = Horizontal() ? b.Top : b.Left;
            r->AcrossEnd = Horizontal() ? b.Bottom : b.Right;
            const bool front = Side() == dsTop || Side() == dsLeft;
            for (const auto& q : FItems) {
                if (q->Row != r->Row + (front ? -1 : 1)) continue;
                // Other bars of the row keep their thickness; only dock windows and the splitters
                // between them stretch with the row.
                if (!IsDockWindow(q->Control) && !DockSepOf(q.get())) continue;
                const int t = BorderThickness(q->Control);
                if (front) q->AcrossEnd = r->AcrossStart + t;
                else q->AcrossStart = r->AcrossEnd - t;
                ApplyItemBounds(q.get());
            }
        }
    }
    // Runs after the inner block, so Busy has its former value again during the new layout.
    Realign();
}

void TMDocklist::SeparatorLimits(const TWinSeparator* Sep, int& Low, int& High) const
{
    // A splitter without a record gets its present position as both limits and so cannot move.
    Low = High = Sep->Horizontal() ? Sep->GetTop() : Sep->GetLeft();
    const int i = FindDockItem(Sep);
    if (i < 0) return;
    const TDockListItem* r = Item(i);
    const int thick = Sep->Horizontal() ? Sep->GetHeight() : Sep->GetWidth();
    // A record's shortest length: a dock window its minimal one, anything else its own.
    auto shortest = [](const TDockListItem* q) {
        return IsDockWindow(q->Control) ? DockMinLength(q->Control) : q->AlongEnd - q->AlongStart;
    };
    if (!Sep->RowSplitter()) {
        // Both neighbours keep at least their minimal length.
        Low = DockRowStart(Sep);
        for (int j = i - 1; j >= 0 && Item(j)->Row == r->Row; --j) Low += shortest(Item(j)) - BorderThickness(Item(j)->Control);
        High = DockRowEnd(Sep);
        for (int j = i + 1; j < ItemCount() && Item(j)->Row == r->Row; ++j)
            High -= shortest(Item(j)) - BorderThickness(Item(j)->Control);
        High -= thick;
        return;
    }
    // The far side stops at the opposite list (or the form's edge), the near side where the
    // row beside the splitter keeps its bars.
    const TDockStatus side = Side();
    const TDockStatus opposite = side == dsTop ? dsBottom : side == dsBottom ? dsTop : side == dsLeft ? dsRight : dsLeft;
    const TWinControl* site = GetParent();
    TRect far = site ? site->GetClientRect() : GetClientRect();
    for (int k = 0; site && k < site->ControlCount(); ++k)
        if (auto* l = dynamic_cast<const TMDocklist*>(site->Controls(k)); l && l != this && l->Side() == opposite && l->GetVisible())
            far = l->BoundsRect();
    const TPoint o = GetParent() ? TPoint{GetLeft(), GetTop()} : TPoint{0, 0};
    // The rectangle is in the parent's coordinates; subtracting the list's origin makes it
    // comparable with the records.
    OffsetRect(far, -o.X, -o.Y);
    const int t = BorderThickness(Sep);
    const bool front = side == dsTop || side == dsLeft;
    if (front) {
        High = (Horizontal() ? far.Top : far.Left) + t - thick;
        Low = SideOffset(Sep);
    } else {
        Low = Horizontal() ? far.Bottom : far.Right;
        High = Horizontal() ? ClientHeight() : ClientWidth();
    }
    for (const auto& q : FItems) {
        if (q->Row != r->Row + (front ? -1 : 1)) continue;
        const int qt = BorderThickness(q->Control);
        const auto* bar = dynamic_cast<const TBaseDToolBar*>(q->Control);
        const int space = bar ? bar->GetTBSpace() : 0;
        // A dock window may shrink to its border plus its TBSpace, while a fixed bar holds the
        // splitter at its edge: one ending at 30 with a border of 2 keeps Low at 28 or more.
        if (front) Low = std::max(Low, IsDockWindow(q->Control) ? q->AcrossStart + qt + space : q->AcrossEnd - qt);
        else
            High = std::min(High, IsDockWindow(q->Control) ? q->AcrossEnd - qt - space - thick : q->AcrossStart + qt - thick);
    }
}

// A row has one row splitter for all its dock windows, so an existing one is moved only if this
// bar is thicker than the rest of the row. The bar must already have its record in the list.
void TDToolbar::AddBarSeparator(bool RunTime)
{
    TMDocklist* l = FCurList;
    if (GetToolBarType() != ttDockWindow || !l) return;
    const int i = l->FindDockItem(this);
    if (i < 0) return;
    TDockListItem* r = l->Item(i);
    const int t = BorderThickness(this);
    const TDockStatus side = l->Side();
    const bool front = side == dsTop || side == dsLeft;
    if (TDockListItem* s = l->RowSeparatorItem(r->Row)) {
        const int rowThick = l->DockRowHeight(r->Row, this);
        const int barThick = r->AcrossEnd - r->AcrossStart;
        if (rowThick >= barThick) return;
        TDockBusy busy(l);
        const int thick = s->AcrossEnd - s->AcrossStart;
        if (front) {
            s->AcrossStart = r->AcrossEnd - t;
        } else {
            s->AcrossStart -= barThick - rowThick;
            r->AcrossEnd = r->AcrossStart + rowThick;
            l->ApplyItemBounds(r);
        }
        s->AcrossEnd = s->AcrossStart + thick;
        l->ApplyItemBounds(s);
        return;
    }
    const int fw = DockFrameWidth(), extra = DockSepExtra(this);
    // At the top or left, a bar ending at 50 with a border of 2, a frame width of 4 and no extra
    // pixel gets a splitter from 48 to 54.
    const int a = front ? r->AcrossEnd - t : r->AcrossStart - fw - extra;
    const int b = front ? r->AcrossEnd + fw + extra : r->AcrossStart + t;
    const int rs = l->DockRowStart(this), re = l->DockRowEnd(this);
    l->AddDockSeparator(l->Horizontal() ? Rect(rs, a, re, b) : Rect(a, rs, b, re), RunTime, this, false, r->Row);
}

// Must run while the bar still has its record, because the row and the window count are read from
// the list.
void TDToolbar::FreeBarSeparator()
{
    TMDocklist* l = FCurList;
    if (GetToolBarType() != ttDockWindow || !l || l->HasState(csDestroying)) return;
    const int i = l->FindDockItem(this);
    if (i < 0) return;
    const int row = l->Item(i)->Row;
    int length = 0;
    // The count includes this bar, so the splitter goes only with the last dock window of the row.
    if (l->DockRowWindows(row, length) != 1) return;
    // The splitter's destructor takes its record out of the list, so s must not be used
    // afterwards.
    if (TDockListItem* s = l->RowSeparatorItem(row)) delete s->Control;
}
