/*
 * Loads, lays out, saves and floats dockable bars. Loaded drives the sequence: it reads the stored
 * state, lets OnInitBar change it, works out a rectangle for lying, standing and floating, finds
 * or makes the form's four dock lists and puts the bar in one of them or leaves it without a
 * parent. After that, alignment leads to Rearrange, which derives the items, shapes and rectangles
 * again from the controls and moves the controls to fit. FArranging keeps those moves from
 * starting another round, and FLoadedOnce holds layout back until the state is there. A list of
 * bars and a single form hook, shared across the program, hide floating bars together with their
 * form.
 */
#include "controls/DToolBar.h"

#include <algorithm>
#include <cmath>

#include "controls/DTDlist.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Registry.h"

namespace {

// Every bar of the program, for the form's show and hide of its floating bars.
std::vector<TDToolbar*>& AllDockBars()
{
    // Made at the first call, so it exists for whichever bar is constructed first.
    static std::vector<TDToolbar*> v;
    return v;
}

// dsFloat counts as standing. That matters in ReadState, where a dock window that floats takes its
// width, not its height, as the base for default sizes.
bool DockIsVertical(TDockStatus s) { return s == dsLeft || s == dsRight || s == dsFloat; }

// The one hook on a form that hides its floating bars with it: the form's own show and hide
// handlers are kept and called after the bars'.
struct TDockFormHook {
    // The bar that holds the hook; null means the hook is free. The handlers outlive this bar
    // unless its destructor passes the hook on.
    TDToolbar* Bar = nullptr;
    TCustomForm* Form = nullptr;
    TNotifyEvent PrevShow, PrevHide;
    // The form hid its floating bars; showing it shows them again.
    bool BarsHidden = false;
};

TDockFormHook& DockFormHook()
{
    static TDockFormHook h;
    return h;
}

} // namespace

void TDToolbar::InstallFormHook()
{
    // The first bar loaded at run time on a form takes the hook. Later bars find Bar set and
    // leave, so the handlers are not chained onto themselves. A site that is not a form gets no
    // hook.
    TDockFormHook& h = DockFormHook();
    auto* form = dynamic_cast<TCustomForm*>(FDockSite);
    if (h.Bar || !form || HasState(csDesigning)) return;
    h.Bar = this;
    h.Form = form;
    h.PrevShow = form->OnShow;
    h.PrevHide = form->OnHide;
    h.BarsHidden = false;
    form->OnShow = [form](TObject* Sender) {
        TDockFormHook& hook = DockFormHook();
        // A show that follows no hide must skip the bars: FFloatVisible is still false then, and
        // ShowFloatingBars would hide them.
        if (hook.BarsHidden) {
            hook.BarsHidden = false;
            ShowFloatingBars(form, true);
        }
        if (hook.PrevShow) hook.PrevShow(Sender);
    };
    form->OnHide = [form](TObject* Sender) {
        TDockFormHook& hook = DockFormHook();
        // A second hide in a row would record the already hidden bars as invisible, and the next
        // show could not bring them back.
        if (!hook.BarsHidden) {
            hook.BarsHidden = true;
            ShowFloatingBars(form, false);
        }
        if (hook.PrevHide) hook.PrevHide(Sender);
    };
}

void TDToolbar::RemoveFormHook()
{
    // A bar that does not hold the hook changes nothing here. If the form has gone, Notification
    // has cleared FDockSite, so the comparison with h.Form fails before the form is touched.
    TDockFormHook& h = DockFormHook();
    if (h.Bar != this) return;
    // A form being destroyed has no handlers left to put back.
    if (h.Form && h.Form == FDockSite && !h.Form->HasState(csDestroying)) {
        h.Form->OnShow = h.PrevShow;
        h.Form->OnHide = h.PrevHide;
    }
    // Clearing Bar frees the hook, which InstallFormHook requires before another bar can take it.
    h = TDockFormHook{};
}

TDToolbar::TDToolbar(TComponent* AOwner) : TBaseDToolBar(AOwner)
{
    ControlStyle &= ~(csSetCaption | csOpaque);
    SetColor(clBtnFace);
    SetParentColor(false);
    SetBevelOuter(bvRaised);
    AllDockBars().push_back(this);
}

TDToolbar::~TDToolbar()
{
    Destroying();
    auto& all = AllDockBars();
    // Taken out before the search for a successor below, so the bar cannot choose itself.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    if (DockFormHook().Bar == this) {
        // Read before RemoveFormHook resets it. The successor needs it, or bars hidden with the
        // form would stay hidden at its next show.
        const bool hidden = DockFormHook().BarsHidden;
        RemoveFormHook();
        // Another bar of the form takes the hook over.
        for (TDToolbar* b : all)
            if (b->FDockSite == FDockSite && FDockSite && !FDockSite->HasState(csDestroying) && b->FLoadedOnce) {
                b->InstallFormHook();
                DockFormHook().BarsHidden = hidden;
                break;
            }
    }
    // A bar that never finished loading has no state worth keeping and would overwrite the stored
    // one with defaults. OnSaveBar is called even when SavePos is off; WriteState checks that
    // option itself.
    if (FLoadedOnce && !FSectionPrefix.empty()) {
        DoSaveBar();
        WriteState();
    }
    // A floating or hidden bar can have a current list without being an item in it, hence the
    // lookup before anything is removed and the rows are closed up.
    if (FCurList && !FCurList->HasState(csDestroying) && FCurList->FindDockItem(this) >= 0) {
        FreeBarSeparator();
        FCurList->RemoveDockItem(this, true);
        FCurList->Realign();
    }
}

void TDToolbar::Notification(TComponent* AComponent, TOperation Operation)
{
    TBaseDToolBar::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    // The lists belong to the form and may go first.
    for (TMDocklist*& l : FLists)
        if (l == AComponent) l = nullptr;
    // Null here tells the destructor and Rearrange that there is no list left to update.
    if (FCurList == AComponent) FCurList = nullptr;
    if (FDockSite == AComponent) FDockSite = nullptr;
}

TMDocklist* TDToolbar::DockList(TDockStatus Side) const
{
    // dsFloat lies past the four sides and has no list. Before loading, the sides give null too.
    return Side <= dsRight ? FLists[Side] : nullptr;
}

std::string TDToolbar::SectionName() const { return FSectionPrefix + "." + GetName(); }

// ---- the saved state

void TDToolbar::ReadState()
{
    // The size the bar has before docking; a dock window derives its defaults from it.
    const int W = GetWidth(), H = GetHeight();
    if (!GetOptions()->SavePos) {
        // -1 means that no floating place is known, so CalcFloatRect will choose a shape and
        // centre it.
        FloatIndex = -1;
        if (FToolBarType == ttDockWindow) {
            // The bar's thickness sets the default sizes: a window docked at the top with height
            // 40 gets 80 by 40 lying and floating, and 40 by 80 standing. One docked left with
            // width 100 gets 100 by 50 for all three.
            if (DockIsVertical(FDockStatus)) {
                FHorzRect = FVertRect = FFloatRect = Rect(0, 0, W, W / 2);
            } else {
                FFloatRect = FHorzRect = Rect(0, 0, 2 * H, H);
                FVertRect = Rect(0, 0, H, 2 * H);
            }
        }
        return;
    }
    TRegIniFile ini(DockStoreName);
    const std::string sec = SectionName();
    FloatIndex = ini.ReadInteger(sec, "FloatIndex", -1);
    SetVisible(ini.ReadBool(sec, "Visible", true));
    // A missing FloatIndex also stands for a section never written, so the place and status set at
    // design time stay.
    if (FloatIndex != -1) {
        const int fl = ini.ReadInteger(sec, "FloatLeft", 0), ft = ini.ReadInteger(sec, "FloatTop", 0);
        // Just the corner is stored for a tool bar; the size comes later from the shape that
        // FloatIndex selects.
        FFloatRect = Rect(fl, ft, fl + FFloatRect.Width(), ft + FFloatRect.Height());
        const int last = ini.ReadInteger(sec, "LastDockedStatus", 0);
        // Stored numbers are checked before the cast because they later index FLists. A bad last
        // side becomes dsTop, a bad status keeps the present one.
        LastDockedStatus = last >= dsTop && last <= dsRight ? static_cast<TDockStatus>(last) : dsTop;
        const int st = ini.ReadInteger(sec, "Status", FDockStatus);
        FDockStatus = st >= dsTop && st <= dsFloat ? static_cast<TDockStatus>(st) : FDockStatus;
        // DockLeft and DockTop belong to the side last docked at, so LastDockedStatus has to be
        // read before this choice.
        TRect& r = DockIsVertical(LastDockedStatus) ? FVertRect : FHorzRect;
        const int dl = ini.ReadInteger(sec, "DockLeft", 0), dt = ini.ReadInteger(sec, "DockTop", 0);
        r = Rect(dl, dt, dl + r.Width(), dt + r.Height());
    }
    if (FToolBarType == ttDockWindow) {
        // With nothing stored, a window docked left with width 150 gets 300 by 150 floating and
        // 150 by 300 standing. FloatRight and FloatBottom hold a width and a height, not
        // coordinates.
        const int S = DockIsVertical(FDockStatus) ? W : H;
        FFloatRect.Right = FFloatRect.Left + ini.ReadInteger(sec, "FloatRight", 2 * S);
        FFloatRect.Bottom = FFloatRect.Top + ini.ReadInteger(sec, "FloatBottom", S);
        // One name for the docked width, written and read.
        FHorzRect.Right = FHorzRect.Left + ini.ReadInteger(sec, "DockWidth", 2 * S);
        FHorzRect.Bottom = FHorzRect.Top + ini.ReadInteger(sec, "DockHeight", S);
        FVertRect.Right = FVertRect.Left + ini.ReadInteger(sec, "DockWidth", S);
        FVertRect.Bottom = FVertRect.Top + ini.ReadInteger(sec, "DockHeight", 2 * S);
    }
}

void TDToolbar::WriteState()
{
    if (!GetOptions()->SavePos) return;
    TRegIniFile ini(DockStoreName);
    const std::string sec = SectionName();
    ini.WriteInteger(sec, "FloatIndex", FloatIndex);
    // A floating bar that its form hid keeps the visibility it had before.
    ini.WriteBool(sec, "Visible", FDockStatus == dsFloat && FFloatVisible ? true : GetVisible());
    ini.WriteInteger(sec, "FloatLeft", FFloatRect.Left);
    ini.WriteInteger(sec, "FloatTop", FFloatRect.Top);
    ini.WriteInteger(sec, "LastDockedStatus", LastDockedStatus);
    ini.WriteInteger(sec, "Status", FDockStatus);
    const TRect& r = DockIsVertical(LastDockedStatus) ? FVertRect : FHorzRect;
    ini.WriteInteger(sec, "DockLeft", r.Left);
    ini.WriteInteger(sec, "DockTop", r.Top);
    if (FToolBarType == ttDockWindow) {
        // Stored without frame and caption, because CalcFloatRect adds them again at the next
        // load. With a frame of 4, a window 308 wide is stored as 300 and comes back as 308.
        ini.WriteInteger(sec, "FloatRight", FFloatRect.Width() - 2 * FFrameWidth);
        ini.WriteInteger(sec, "FloatBottom", FFloatRect.Height() - (2 * FFrameWidth + FCaptionHeight) - 1);
        ini.WriteInteger(sec, "DockWidth", FVertRect.Width());
        ini.WriteInteger(sec, "DockHeight", FHorzRect.Height());
    }
}

// The handler works on local copies that are then written back. It runs after ReadState, so it
// sees and can override stored values, and before the shapes and rectangles are worked out from
// them.
void TDToolbar::DoInitBar()
{
    if (!OnInitBar) return;
    TRect& dock = DockIsVertical(LastDockedStatus) ? FVertRect : FHorzRect;
    TDockStatus st = FDockStatus, last = LastDockedStatus;
    int dl = dock.Left, dt = dock.Top;
    int dh = FToolBarType == ttDockWindow ? FHorzRect.Height() : 0;
    int dw = FToolBarType == ttDockWindow ? FVertRect.Width() : 0;
    int fi = FloatIndex, fl = FFloatRect.Left, ft = FFloatRect.Top, fr = FFloatRect.Right, fb = FFloatRect.Bottom;
    OnInitBar(this, st, last, dl, dt, dh, dw, fi, fl, ft, fr, fb);
    FloatIndex = fi;
    FFloatRect = Rect(fl, ft, fl + FFloatRect.Width(), ft + FFloatRect.Height());
    FDockStatus = st;
    // A floating status cannot be a last docked side; such an answer is dropped.
    LastDockedStatus = last == dsFloat ? LastDockedStatus : last;
    // Chosen again, since the handler may have changed the last side. The position then goes to
    // the other rectangle, which keeps its own size.
    TRect& r = DockIsVertical(LastDockedStatus) ? FVertRect : FHorzRect;
    r = Rect(dl, dt, dl + r.Width(), dt + r.Height());
    if (FToolBarType == ttDockWindow) {
        // These are coordinates, not sizes: a handler that moves the left edge by 50 has to move
        // the right edge too, or the window becomes 50 narrower. For a tool bar both are ignored.
        FFloatRect.Right = fr;
        FFloatRect.Bottom = fb;
        FHorzRect.Bottom = FHorzRect.Top + dh;
        FVertRect.Right = FVertRect.Left + dw;
    }
}

void TDToolbar::DoSaveBar()
{
    if (!OnSaveBar) return;
    const TRect& dock = DockIsVertical(LastDockedStatus) ? FVertRect : FHorzRect;
    OnSaveBar(this, FDockStatus, LastDockedStatus, dock.Left, dock.Top,
              FToolBarType == ttDockWindow ? FHorzRect.Height() : 0, FToolBarType == ttDockWindow ? FVertRect.Width() : 0,
              FloatIndex, FFloatRect.Left, FFloatRect.Top, FFloatRect.Right, FFloatRect.Bottom);
}

// ---- loading

void TDToolbar::Loaded()
{
    TBaseDToolBar::Loaded();
    SetLooks();
    if (GetOptions()->SavePos)
        DockStoreName = GetOptions()->GetSaveFile().empty() ? DockStoreNameFor(ParamStr(0)) : GetOptions()->GetSaveFile();
    SetAlign(alNone);
    Active = true;
    // The parent at loading stays the dock site, though the bar itself soon moves into a list or
    // has no parent.
    FDockSite = GetParent();
    if (!FDockSite) return;
    FDockSite->FreeNotification(this);
    DisableAlign();
    FSectionPrefix = FDockSite->ClassName();
    // The frame and caption sizes must be known before CalcFloatRect adds them to the client size.
    CalcCaptionHeight();
    BuildItemList();
    FSavedCursor = GetCursor();
    ReadState();
    DoInitBar();
    if (FToolBarType == ttToolBar) BuildShapes();
    CalcFloatRect();
    CalcDockRects();
    FindDockLists();
    // A floating bar gets the top list, so FCurList is set for the Realign below in either case.
    FCurList = FDockStatus == dsFloat ? FLists[dsTop] : FLists[FDockStatus];
    // From here AlignControls does its work. Set earlier, it would lay out with rectangles not yet
    // computed.
    FLoadedOnce = true;
    FPrevStatus = FDockStatus;
    if (FDockStatus == dsFloat) {
        SetParent(nullptr);
        ApplyBoundsForStatus();
    } else {
        SetParent(FCurList);
        ApplyBoundsForStatus();
        // A hidden bar has the list as its parent but is no item of it, so it takes no room in a
        // row.
        if (GetVisible()) {
            FCurList->InsertDockItem(this, false, true, BoundsRect());
            AddBarSeparator(false);
        }
    }
    FCurList->Realign();
    EnableAlign();
    InstallFormHook();
}

void TDToolbar::FindDockLists()
{
    TWinControl* site = FDockSite;
    const TAlign aligns[4] = {alTop, alLeft, alBottom, alRight};
    const TDockStatus order[4] = {dsTop, dsBottom, dsLeft, dsRight};
    // A visible list with the right alignment is reused, so the bars of one form share four lists:
    // the first bar loaded makes them and the others find them.
    for (TDockStatus side : order) {
        const TAlign al = aligns[side];
        TMDocklist* found = nullptr;
        for (int i = 0; i < site->ControlCount() && !found; ++i)
            if (auto* l = dynamic_cast<TMDocklist*>(site->Controls(i)); l && l->GetVisible() && l->GetAlign() == al)
                found = l;
        if (!found) {
            const TRect cr = site->GetClientRect();
            // The edge where a new list goes, past the visible controls aligned to that side. With
            // top controls of heights 30 and 20 stacked from 0, line moves to 30 and then 50; a
            // status bar at 380 moves the bottom line up to 380.
            int line = side == dsTop ? 0 : side == dsBottom ? cr.Height() : side == dsLeft ? 0 : cr.Width();
            for (int i = 0; i < site->ControlCount(); ++i) {
                TControl* c = site->Controls(i);
                // Other bars are passed over, as they leave the site for a list when they load.
                if (!c->GetVisible() || c->GetAlign() != al || dynamic_cast<TDToolbar*>(c)) continue;
                if (side == dsTop && c->GetTop() >= line) line = c->GetTop() + c->GetHeight();
                if (side == dsBottom && c->GetTop() < line) line = c->GetTop();
                if (side == dsLeft && c->GetLeft() >= line) line = c->GetLeft() + c->GetWidth();
                const int rl = c->GetLeft() - (2 * GetTBSpace() + GetControlHeight() + 2);
                if (side == dsRight && rl < line) line = rl;
            }
            found = new TMDocklist(Owner());
            found->SetColor(GetColorDockArea());
            found->SetParentColor(false);
            found->SetCtl3DLines(GetCtl3DLines());
            found->SetCtl3DLineType(GetCtl3DLineType());
            if (side == dsTop || side == dsBottom)
                found->SetBounds(0, line, cr.Width(), 0);
            else
                found->SetBounds(line, 0, 0, cr.Height());
            // Alignment and parent come after the bounds, so the list joins the site already at
            // its line, with no thickness until bars dock in it.
            found->SetAlign(al);
            found->SetParent(site);
            found->SetVisible(true);
        }
        FLists[side] = found;
    }
    // Linked after the loop because each side needs both of its neighbours to exist.
    for (TDockStatus side : {dsLeft, dsRight}) {
        FLists[side]->Neighbour1 = FLists[dsTop];
        FLists[side]->Neighbour2 = FLists[dsBottom];
    }
    for (TDockStatus side : {dsTop, dsBottom}) {
        FLists[side]->Neighbour1 = FLists[dsLeft];
        FLists[side]->Neighbour2 = FLists[dsRight];
    }
}

// ---- items, shapes and rectangles

void TDToolbar::BuildItemList()
{
    FItems.clear();
    FWidestControl = 0;
    const int cp = GetControlPlaceMent();
    std::vector<TControl*> sorted;
    std::vector<TControl*> hidden;
    for (TControl* c : FControls) {
        if (!c->GetVisible()) {
            hidden.push_back(c);
            continue;
        }
        // Reading order: past those entirely above, then past those that start left of it
        // unless they lie entirely below it.
        size_t i = 0;
        while (i < sorted.size() && sorted[i]->GetTop() + sorted[i]->GetHeight() + cp <= c->GetTop()) ++i;
        while (i < sorted.size() && sorted[i]->GetLeft() < c->GetLeft() &&
               !(c->GetTop() + c->GetHeight() + cp < sorted[i]->GetTop()))
            ++i;
        // With A at left 0 and B at 30 in the top row and C at 0 in the row below, a new control
        // at 60 in the top row passes A and B, stops at C and goes in before it.
        sorted.insert(sorted.begin() + static_cast<std::ptrdiff_t>(i), c);
    }
    // Hidden controls get no item but must stay in FControls, or the panel would lose them.
    FControls = hidden;
    FControls.insert(FControls.end(), sorted.begin(), sorted.end());
    // Joined controls form a run without a gap. With cp 1, a control after one at left 10 and
    // width 23 is joined up to left 34 and separate from 35. The second test joins a control right
    // below the previous one, so a run that was broken over two rows is still recognised. cc
    // allows for a low control being centred in its row.
    auto joined = [&](TControl* p, TControl* c) {
        const int cc = (GetControlHeight() - c->GetHeight()) / 2;
        const int pb = p->GetTop() + p->GetHeight();
        return (c->GetTop() <= pb + cc && c->GetLeft() <= p->GetLeft() + p->GetWidth() + cp) ||
               (p->GetTop() + cc < c->GetTop() && c->GetTop() <= pb + cc + cp);
    };
    for (size_t i = 0; i < sorted.size(); ++i) {
        TBarItemInfo info;
        info.Control = sorted[i];
        info.Height = sorted[i]->GetHeight();
        info.Width = sorted[i]->GetWidth();
        info.JoinedPrev = i > 0 && joined(sorted[i - 1], sorted[i]);
        info.JoinedNext = i + 1 < sorted.size() && joined(sorted[i], sorted[i + 1]);
        FWidestControl = std::max(FWidestControl, info.Width + cp);
        FItems.push_back(info);
    }
}

// Computes the size for rows of at most n - v controls, without moving any. With three separate
// controls of width 23, cp 1, lr 4, tb 3 and ch 22, v = 0 gives one row, 89 wide and 29 high; v =
// 1 gives 61 by 55 and v = 2 gives 33 by 81. A row no wider than the widest control is not broken.
TBarShape TDToolbar::LayoutShape(int v) const
{
    const int n = static_cast<int>(FItems.size());
    const int lr = GetLRSpace(), tb = GetTBSpace(), cp = GetControlPlaceMent(), ch = GetControlHeight();
    int x = 0, widest = 0, height = 0, count = n, groupW = 0, groupN = 0;
    bool group = false, groupBegan = false, forced = false;
    for (int i = 0; i < n; ++i) {
        const TBarItemInfo& it = FItems[static_cast<size_t>(i)];
        ++count;
        const int end = x - (it.JoinedPrev ? lr : 0) + it.Width + cp;
        const bool open = i == 0 || ((count > n - v || (forced && !it.JoinedPrev)) && FWidestControl < end);
        if (open) {
            if (!group) {
                widest = std::max(widest, x);
                x = 0;
                count = 1;
                forced = false;
                height += tb;
            } else {
                // A run of joined controls moves to the next row as a whole.
                if (!groupBegan && it.JoinedPrev) x -= groupW + lr;
                widest = std::max(widest, x);
                if (groupBegan || !it.JoinedPrev) {
                    x = 0;
                    count = 1;
                } else {
                    // The part of the run already placed opens the new row. If B and C are joined
                    // and C does not fit, B's 24 leaves the old row and the new one counts B and C
                    // as two.
                    x = groupW;
                    count = groupN + 1;
                }
                // A run that already began its row cannot move down whole, so it is split. Its
                // next row follows without the tb gap, and forced asks the next separate control
                // to start a new row.
                if (groupBegan && it.JoinedPrev) forced = true;
                else height += tb;
            }
            if (it.JoinedPrev) x += lr;
            height += ch + cp;
            group = it.JoinedNext;
            groupW = it.Width + cp;
            groupN = 1;
            groupBegan = true;
        } else {
            if (groupBegan && !it.JoinedPrev) groupBegan = false;
            if (it.JoinedPrev && group) {
                groupW += it.Width + cp;
                ++groupN;
            } else if (it.JoinedNext) {
                group = true;
                groupW = it.Width + cp;
                groupN = 1;
                groupBegan = false;
            } else {
                group = false;
            }
        }
        if (!it.JoinedPrev) x += lr;
        x += it.Width + cp;
    }
    widest = std::max(widest, x);
    height += tb;
    return {height, lr + widest + 1};
}

void TDToolbar::BuildShapes()
{
    FShapes.clear();
    const int n = static_cast<int>(FItems.size());
    if (n == 0) {
        FShapes.push_back({GetControlHeight(), GetControlHeight()});
        return;
    }
    // Goes from one row towards one control per row, so index 0 is the flattest arrangement and
    // the last is the one CalcDockRects uses for a standing bar. Neighbours of equal size are kept
    // once, which makes FloatIndex an index of distinct steps, not of v.
    for (int v = 0; v < n; ++v) {
        const TBarShape s = LayoutShape(v);
        if (!FShapes.empty() && FShapes.back().Height == s.Height && FShapes.back().Width == s.Width) continue;
        FShapes.push_back(s);
    }
}

void TDToolbar::CalcFloatRect()
{
    const int fw = FFrameWidth, extraH = 2 * fw + FCaptionHeight + 1;
    // For a dock window the rectangle arrives as client size and leaves as window size: with frame
    // 4 and caption 13, 300 by 150 becomes 308 by 172.
    if (FToolBarType == ttDockWindow) {
        FFloatRect.Right = FFloatRect.Left + FFloatRect.Width() + 2 * fw;
        FFloatRect.Bottom = FFloatRect.Top + FFloatRect.Height() + extraH;
        FloatIndex = 0;
        return;
    }
    // Shifts the rectangle by half the free screen space; from 0, a width of 120 on a screen of
    // 1920 lands at 900. A window larger than the screen would get a negative corner and is pushed
    // back to 0.
    auto centre = [&](int w, int h) {
        TRect r = Bounds(FFloatRect.Left, FFloatRect.Top, w, h);
        OffsetRect(r, (GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2);
        OffsetRect(r, std::max(0, -r.Left), std::max(0, -r.Top));
        FFloatRect = r;
    };
    const int count = static_cast<int>(FShapes.size());
    if (FloatIndex == -1) {
        if (count == 0) {
            centre(GetWidth() + 2 * fw, GetHeight() + extraH);
        } else {
            FloatIndex = count / 2;
            const TBarShape& s = FShapes[static_cast<size_t>(FloatIndex)];
            centre(s.Width + 2 * fw, s.Height + extraH);
        }
        return;
    }
    // The stored index may come from a time with more controls. Without shapes it becomes -1 and
    // the next branch uses the bar's present size.
    if (FloatIndex >= count) FloatIndex = count - 1;
    if (count == 0) {
        centre(GetWidth() + 2 * fw, GetHeight() + extraH);
        return;
    }
    const TBarShape& s = FShapes[static_cast<size_t>(FloatIndex)];
    FFloatRect = Bounds(FFloatRect.Left, FFloatRect.Top, s.Width + 2 * fw, s.Height + extraH);
}

void TDToolbar::CalcDockRects()
{
    if (FToolBarType == ttDockWindow) return;
    const int lr = GetLRSpace(), tb = GetTBSpace(), cp = GetControlPlaceMent(), ch = GetControlHeight();
    // Lengths of a single row and a single column; a joined control adds no gap. Three separate
    // controls of width 23 with cp 1 and lr 4 give along 84 and a bar 89 wide.
    int along = 0, down = 0;
    for (const TBarItemInfo& it : FItems) {
        along += it.Width + cp + (it.JoinedPrev ? 0 : lr);
        down += ch + cp + (it.JoinedPrev ? 0 : tb);
    }
    if (FItems.empty()) along = down = ch;
    FHorzRect.Right = FHorzRect.Left + lr + along + 1;
    FHorzRect.Bottom = FHorzRect.Top + ch + 2 * tb;
    // The plain column is as wide as a control is high, which suits square buttons. With this
    // option the narrowest shape is used, leaving room for wider controls.
    if (FUseControlWidth) {
        if (FShapes.empty()) {
            FVertRect.Bottom = FVertRect.Top + ch + lr + 1;
            FVertRect.Right = FVertRect.Left + ch + 2 * tb;
        } else {
            FVertRect.Bottom = FVertRect.Top + FShapes.back().Height;
            FVertRect.Right = FVertRect.Left + FShapes.back().Width;
        }
    } else {
        FVertRect.Bottom = FVertRect.Top + tb + down + 1;
        FVertRect.Right = FVertRect.Left + ch + 2 * lr;
    }
    // Room for one pixel of border on each edge.
    if (HasSingleBorder(this)) {
        FHorzRect.Bottom += 2;
        FHorzRect.Right += 2;
        FVertRect.Bottom += 2;
        FVertRect.Right += 2;
    }
}

void TDToolbar::ApplyBoundsForStatus()
{
    // Setting the bounds triggers alignment; without the flag AlignControls would call Rearrange
    // from inside itself.
    FArranging = true;
    switch (FDockStatus) {
    case dsLeft:
    case dsRight: SetBoundsRect(FVertRect); break;
    case dsFloat: SetBoundsRect(FFloatRect); break;
    default: SetBoundsRect(FHorzRect); break;
    }
    FArranging = false;
}

// Keeps the place the list gave the bar, so the next ApplyBoundsForStatus does not move it back. A
// floating bar changes neither docked rectangle.
void TDToolbar::StoreBounds()
{
    if (FDockStatus == dsLeft || FDockStatus == dsRight) FVertRect = BoundsRect();
    else if (FDockStatus != dsFloat) FHorzRect = BoundsRect();
}

void TDToolbar::ArrangeControls()
{
    const int n = static_cast<int>(FItems.size());
    if (n == 0) return;
    const bool fl = FDockStatus == dsFloat;
    const int fw = fl ? FFrameWidth : 0;
    const int lr = GetLRSpace(), tb = GetTBSpace(), cp = GetControlPlaceMent(), ch = GetControlHeight();
    const int W = GetWidth() - 2 * fw;
    // x starts at the full width so the first control fails the fit test and opens a row; y starts
    // one row too high so that this opening brings it to the first row, at tb when docked.
    int x = GetWidth(), y = -(ch + cp) + (fl ? FCaptionHeight + FFrameWidth + 2 : 0);
    int groupN = 0;
    bool groupBegan = true, forced = false;
    FArranging = true;
    DisableAlign();
    // A run that moved down begins its row, so each item steps back at most once.
    for (int i = 0, guard = 0; i < n && guard < 2 * n + 2; ++i, ++guard) {
        const TBarItemInfo* it = &FItems[static_cast<size_t>(i)];
        // The right edge with the gap before and the margin after. In a bar 89 wide, three
        // controls of width 23 with cp 1 and lr 4 end at 88, so the row from CalcDockRects just
        // holds them.
        const int end = x + it->Width + cp + lr - fw + (it->JoinedPrev ? 0 : lr);
        if (W < end || (forced && !it->JoinedPrev)) {
            x = lr + fw;
            if (it->JoinedPrev && !groupBegan && groupN > 0) {
                // Goes back to the first control of the run: if B and C are placed and D does not
                // fit, groupN is 2 and the row restarts with B. A run that began its row is split
                // instead, since stepping back would repeat the same overflow.
                i -= groupN;
                it = &FItems[static_cast<size_t>(i)];
            }
            if (it->JoinedPrev) forced = true;
            else {
                forced = false;
                y += tb;
            }
            y += ch + cp;
            groupN = it->JoinedNext ? 1 : 0;
            groupBegan = true;
        } else {
            if (!it->JoinedPrev) x += lr;
            if (groupBegan && !it->JoinedPrev) groupBegan = false;
            if (it->JoinedPrev) groupN += 1;
            else groupN = it->JoinedNext ? 1 : 0;
        }
        TControl* c = it->Control;
        // Low controls are centred in the row: height 20 in a row of 22 sits 1 lower. Taller ones
        // start at the row's top.
        const int top = c->GetHeight() < ch ? y + (ch - c->GetHeight()) / 2 : y;
        c->SetBounds(x, top, c->GetWidth(), c->GetHeight());
        x = x + c->GetWidth() + cp;
    }
    EnableAlign();
    FArranging = false;
}

void TDToolbar::CalcCaptionHeight()
{
    FFrameWidth = GetSystemMetrics(SM_CXFRAME);
    switch (GetOptions()->GetFloatOptions()->GetCaptionType()) {
    case ctDefault:
    // Half the system caption plus 2, so a system caption of 22 gives 13.
    case ctSmall: FCaptionHeight = GetSystemMetrics(SM_CYCAPTION) / 2 + 2; break;
    case ctFont: FCaptionHeight = GetOptions()->GetFloatOptions()->GetFont()->GetSize() + 4; break;
    case ctStandard: FCaptionHeight = GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYBORDER) - 1; break;
    default: FCaptionHeight = 0; break;
    }
}

void TDToolbar::AlignControls(TControl* AControl, TRect& Rect)
{
    if (FArranging || !FLoadedOnce) return;
    // Built anew each time, as a control may have been added, moved, hidden or resized since.
    BuildItemList();
    if (FToolBarType == ttDockWindow) {
        // A dock window leaves its controls to normal alignment, inside the frame and caption when
        // floating or the margins when docked. The rectangle passed in is not used.
        TRect area = GetClientRect();
        if (FDockStatus == dsFloat) {
            InflateRect(area, -FFrameWidth, -FFrameWidth);
            area.Top += FCaptionHeight + 1;
        } else {
            InflateRect(area, -GetLRSpace(), -GetTBSpace());
        }
        TCustomPanel::AlignControls(AControl, area);
        return;
    }
    (void)Rect;
    Rearrange();
}

// The steps depend on each other: items give shapes, shapes give the floating and standing sizes,
// and the controls can be placed once the bar has its new width.
void TDToolbar::Rearrange()
{
    // Docked, the list places the bar: its bounds are where it is.
    if (FDockStatus != dsFloat && FCurList && GetParent() == FCurList) StoreBounds();
    if (FItems.empty() && !FControls.empty()) BuildItemList();
    if (!HasState(csDesigning)) {
        BuildShapes();
        CalcFloatRect();
    }
    CalcDockRects();
    const TRect before = BoundsRect();
    ApplyBoundsForStatus();
    ArrangeControls();
    // The list keeps the bar's extents: a new size re-flows its rows.
    if (FDockStatus != dsFloat && FCurList && GetParent() == FCurList && before != BoundsRect() && !FCurList->Busy) {
        // Busy means the list is at work itself, and a Realign then would start it again from
        // within. A hidden bar is not in the list, so its size does not matter to the rows.
        if (FCurList->FindDockItem(this) >= 0) FCurList->Realign();
    }
}

void TDToolbar::SetToolBarType(TToolbarType Value)
{
    if (FToolBarType == Value) return;
    // Until loading is done the value is just kept; Loaded builds the right layout from it.
    if (HasState(csReading) || !FLoadedOnce) {
        FToolBarType = Value;
        return;
    }
    Hide();
    FToolBarType = Value;
    Realign();
    Show();
}

void TDToolbar::SetUseControlWidth(bool Value)
{
    if (FUseControlWidth == Value) return;
    FUseControlWidth = Value;
    // Before loading there are no items to measure, and Loaded calls CalcDockRects with the new
    // value anyway.
    if (!FLoadedOnce) return;
    CalcDockRects();
    ApplyBoundsForStatus();
    ArrangeControls();
}

void TDToolbar::ShowFloatingBars(TWinControl* DockSite, bool Show)
{
    // A copy, so that a bar registered or removed during the loop cannot invalidate it.
    const std::vector<TDToolbar*> bars = AllDockBars();
    for (TDToolbar* b : bars) {
        if (b->FDockSite != DockSite || b->FDockStatus != dsFloat) continue;
        if (Show) {
            b->SetVisible(b->FFloatVisible);
            // Cleared once used, so that WriteState goes by the bar's real visibility again.
            b->FFloatVisible = false;
        } else {
            // Recorded before hiding, which would otherwise erase it; a bar the user had closed
            // thus stays closed at the next show.
            b->FFloatVisible = b->GetVisible();
            b->SetVisible(false);
        }
    }
}
