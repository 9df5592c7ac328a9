// How a data source tells the windows that show it what changed.
#include <algorithm>
#include <climits>

#include "foundation/MsgBox.h"
#include "foundation/ScopeExit.h"
#include "platform/gui/Graphics.h"
#include "tables/Tab.h"
#include "tables/TabData.h"

void TCustomTabData::AttachWindow(TTab* Window)
{
    if (!Window || std::find(FWindows.begin(), FWindows.end(), Window) != FWindows.end()) return;
    FWindows.push_back(Window);
    Window->FTabData = this;
    Window->SetVisible(FVisible);
}

void TCustomTabData::DetachWindow(TTab* Window)
{
    auto it = std::find(FWindows.begin(), FWindows.end(), Window);
    if (it == FWindows.end()) return;
    FWindows.erase(it);
    Window->FTabData = nullptr;
}

void TCustomTabData::AttachView(TTabDataView* View)
{
    if (View && std::find(FViews.begin(), FViews.end(), View) == FViews.end()) FViews.push_back(View);
}

void TCustomTabData::DetachView(TTabDataView* View)
{
    FViews.erase(std::remove(FViews.begin(), FViews.end(), View), FViews.end());
}

void TCustomTabData::DataChanged()
{
    if (Loading() || FRowEvent) return;
    UpdateColumnCount();
    UpdateLineWidth();
    for (TTab* tab : std::vector<TTab*>(FWindows)) {
        tab->SetVisible(FVisible);
        tab->SetReadOnly(ReadOnly);
        tab->FEditAllowed = true;
        tab->HideEditor();
        tab->FFirstPaint = true;
        tab->CollapseSelection();
        tab->FPaintedSel = {0, 0, -1, -1};
        tab->Invalidate();
        ClearUndoList();
        ClearRedoList();
    }
    for (TTabDataView* view : std::vector<TTabDataView*>(FViews)) view->TabDataChanged();
}

void TCustomTabData::InvalidateTabs()
{
    if (FRowEvent) return;
    GetCount();
    for (TTab* tab : FWindows) {
        tab->FFirstPaint = true;
        tab->Invalidate();
    }
    for (TTabDataView* view : std::vector<TTabDataView*>(FViews)) view->TabDataChanged();
}

void TCustomTabData::ColumnsChanged()
{
    if (Loading()) return;
    UpdateColumnCount();
    UpdateLineWidth();
    UpdateLineWidth();
    for (TTab* tab : std::vector<TTab*>(FWindows)) {
        tab->FEditAllowed = true;
        tab->HideEditor();
        tab->Reset();
        tab->Invalidate();
        tab->Update();
        tab->FCursor.X = std::max(0, std::min(tab->FCursor.X, tab->GetCellCount() - 1));
        tab->CollapseSelection();
    }
}

void TCustomTabData::RowCountChanged()
{
    if (FRowEvent) return;
    UpdateLineWidth();
    for (TTab* tab : std::vector<TTab*>(FWindows)) {
        tab->FEditAllowed = true;
        tab->HideEditor();
        int32_t count = GetCount();
        while (count <= tab->YPage && !tab->GetReadOnly() && !tab->NoAppend && DoInsRow(count)) {
            const int32_t now = GetCount();
            if (now <= count) break;  // a handler that says yes but adds nothing
            count = now;
        }
        if (tab->Scroller) tab->Scroller->SetRange(std::max(0, LineWidth - tab->XPage + 1), count - tab->YPage);
        tab->CollapseSelection();
        tab->FPaintedSel = {0, 0, -1, -1};
        if (count == 0) tab->InsertRowAt(0);
        tab->InvalidateCells(true);
    }
}

void TCustomTabData::NotifyRowsChanged(bool Post)
{
    for (TTab* tab : std::vector<TTab*>(FWindows)) {
        if (Post && tab->HasEditor()) {
            const bool saved = MessagesEnabled;
            MessagesEnabled = false;
            const TScopeExit finally([&] { MessagesEnabled = saved; });
            tab->EndEdit(true);
        }
        tab->HideEditor();
    }
}

void TCustomTabData::NotifyCellChanged(int32_t Col1, int32_t Row1, int32_t Col2, int32_t Row2, bool Erase)
{
    // The windows lay their cells out on the masked header line, so the columns stay shown
    // columns here: turning them into data columns would repaint the wrong cells under a mask.
    const int32_t rows = GetCount();
    for (TTab* tab : FWindows) {
        const int32_t cols = tab->GetCellCount();
        const int32_t r1 = std::min(Row1, rows - 1), r2 = std::min(Row2, rows - 1);
        const int32_t c1 = std::min(Col1, cols - 1), c2 = std::min(Col2, cols - 1);
        tab->InvalidateCellRect(c1, r1, c2, r2, Erase);
        tab->Update();
    }
}

void TCustomTabData::SetCursorCells(TPoint Cell, bool Update)
{
    for (TTab* tab : FWindows) tab->SetCursorCell(Cell, Update);
}

void TCustomTabData::RestoreCursors(TPoint Cell, bool Update)
{
    for (TTab* tab : FWindows) tab->ResetCursor(Cell, Update);
}

void TCustomTabData::SyncCursors()
{
    for (TTab* tab : FWindows) {
        tab->FSel = {tab->FCursor.X, tab->FCursor.Y, tab->FCursor.X, tab->FCursor.Y};
        tab->InvalidateSelection();
    }
}

void TCustomTabData::GotoCell(int32_t Row, bool Refresh, bool Focus)
{
    if (Row < 0) return;
    for (TTab* tab : FWindows) tab->SelectRow(Row, false, Refresh, Focus);
}

TTab* TCustomTabData::ActiveTab()
{
    if (FWindows.empty()) return nullptr;
    for (TTab* tab : FWindows)
        if (tab->Focused()) return tab;
    for (TTab* tab : FWindows)
        if (tab->HasEditor()) return tab;
    TTab* best = nullptr;
    TPoint bestAt{0, 0};
    for (TTab* tab : FWindows) {
        if (tab->GetWidth() <= 10 * tab->CharWidth || tab->GetHeight() <= (GetHeaderLineCount() + 2) * tab->LineHeight)
            continue;
        const TPoint at = tab->ClientToScreen({tab->GetLeft(), tab->GetTop()});
        if (!best || at.Y < bestAt.Y || (at.Y == bestAt.Y && at.X < bestAt.X)) {
            best = tab;
            bestAt = at;
        }
    }
    return best ? best : FWindows.front();
}
