#pragma once
// A dock list: the borderless panel along one side of a form that holds the docked bars in
// rows. It keeps a record of each docked bar (row, place in the row, extents), lays the rows
// out and takes the thickness of its rows.
#include <memory>
#include <vector>

#include "controls/DTCommon.h"

struct TDockListItem {
    TControl* Control = nullptr;
    int Row = 1;
    int Pos = 1;
    int AlongStart = 0, AlongEnd = 0, AcrossStart = 0, AcrossEnd = 0;
};

// A dock window is a bar of type ttDockWindow; it is never shorter than its minimal length.
bool IsDockWindow(const TControl* Control);
int DockMinLength(const TControl* Control);

enum TDockRowMode { rmAt, rmFirst, rmNext, rmPrev, rmLast, rmLaterRow, rmEarlierRow };

class TWinSeparator;

class TMDocklist : public TCustomPanel {
public:
    explicit TMDocklist(TComponent* AOwner);
    ~TMDocklist() override;

    // The side the list stands on (from its alignment).
    TDockStatus Side() const;
    bool Horizontal() const { return Side() == dsTop || Side() == dsBottom; }
    bool GetCtl3DLines() const { return FCtl3DLines; }
    void SetCtl3DLines(bool Value);
    TCtl3DLineType GetCtl3DLineType() const { return FCtl3DLineType; }
    void SetCtl3DLineType(TCtl3DLineType Value);
    TFormBorderStyle BorderStyle = bsNone;
    // The lists on the neighbouring sides (set by the bar that made them).
    TMDocklist* Neighbour1 = nullptr;
    TMDocklist* Neighbour2 = nullptr;
    // Set while the list moves its items itself.
    bool Busy = false;

    int ItemCount() const { return static_cast<int>(FItems.size()); }
    TDockListItem* Item(int Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }
    int FindDockItem(const TControl* Control) const;
    TDockListItem* DockRowItem(int Row, int& Index, TDockRowMode Mode) const;
    int DockRowHeight(int Row, const TControl* LeaveOut) const;
    int DockRowStart(const TControl* Control) const;
    int DockRowEnd(const TControl* Control) const;
    void SetItemPosition(TDockListItem* Item, int Along, int Across);
    void ApplyItemBounds(TDockListItem* Item);
    void InsertDockItem(TControl* Control, bool KeepRows, bool NewRecord, const TRect& Rect);
    void RemoveDockItem(TControl* Control, bool FreeRecord);
    void ReinsertDockItem(TControl* Bar, const TRect& Rect);
    void ShiftDockRows(int Row, const TControl* Control, const TRect& Rect, bool Move);
    void LayoutDockRows();
    // Shares the free space of the row of records First..Last among its dock windows.
    void ShareRowSpace(int First, int Last);
    void FitDockListSize();
    // Where rows start across: 0, or -2 for a bar whose border hides under the list's edge.
    int SideOffset(const TControl* Bar) const;
    // The dock windows of a row: their count and the sum of their lengths.
    int DockRowWindows(int Row, int& Length) const;
    int DockRowFreeSpace(int Row, const TControl* Control) const;
    // Makes a splitter for a bar: Across lays it across a row (between two dock windows),
    // otherwise it runs along the list as a row of its own. RunTime moves the rows behind.
    TWinSeparator* AddDockSeparator(const TRect& Rect, bool RunTime, TControl* Bar, bool Across, int Row);
    // The row splitter beside a row of dock windows, or nullptr.
    TDockListItem* RowSeparatorItem(int Row) const;
    // Puts window splitters between neighbouring dock windows and frees the others.
    void RebuildSeparators(bool KeepRows);
    // A splitter moved: the dock windows beside it follow.
    void ApplySeparatorMove(TWinSeparator* Sep, int Amount);
    // How far a splitter's left (or top) may go, in client coordinates.
    void SeparatorLimits(const TWinSeparator* Sep, int& Low, int& High) const;

protected:
    void AlignControls(TControl* AControl, TRect& Rect) override;
    void Paint() override;
    void Dispatch(TMessage& Message) override;

private:
    int Along(const TRect& r, bool start) const;
    // Makes room in its row for a bar about to be inserted at index At.
    void FitBarIntoRow(TDockListItem* Rec, size_t At, const TRect& Rect);
    void AddWindowSeparator(int Index, bool InFront, bool RunTime);
    void PackRow(int From, int Last, int Start);
    std::vector<std::unique_ptr<TDockListItem>> FItems;
    // A record taken out for re-insertion.
    std::unique_ptr<TDockListItem> FSpare;
    bool FCtl3DLines = true;
    TCtl3DLineType FCtl3DLineType = lt3DLine;
};
