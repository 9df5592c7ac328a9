#pragma once
// The table window, as far as the data sources and the scrolling windows rely on it: the state
// that a data source's notifications set, and the operations they call, which the window's own
// painting, editing and scrolling complete.
#include <cstdint>

#include "controls/Basic.h"

class TCustomTabData;

class TTab : public TFontWindow {
public:
    using TFontWindow::TFontWindow;
    // Leaves its data source's list of windows.
    ~TTab() override;

    // On while the scroller follows a dragged vertical thumb; the table repaints lighter then.
    bool ThumbTracking = false;

    TCustomTabData* GetTabData() const { return FTabData; }
    // Attaches the window to the data source (and detaches it from the old one).
    void SetTabData(TCustomTabData* Value);

    bool GetReadOnly() const { return FReadOnly; }
    virtual void SetReadOnly(bool Value) { FReadOnly = Value; }
    // The number of cells of the window's line layout: the shown columns of header line 0.
    int32_t GetCellCount() const;
    // Rows of a page, and whether the window may append rows at its end.
    int32_t YPage = 1;
    int32_t XPage = 1;
    bool NoAppend = false;

    // ---- operations the data source calls
    virtual bool HasEditor() const { return false; }
    // Commits the editor's value; answers whether it was taken.
    virtual bool EndEdit(bool FocusRefused) { return true; }
    virtual void HideEditor() {}
    virtual void Reset() {}
    virtual void InvalidateCells(bool Erase) {}
    // The cells (Col1, Row1) .. (Col2, Row2), columns as the window shows them.
    virtual void InvalidateCellRect(int32_t Col1, int32_t Row1, int32_t Col2, int32_t Row2, bool Erase) {}
    virtual void SetCursorCell(TPoint Cell, bool Update) { FCursor = Cell; }
    virtual void ResetCursor(TPoint Cell, bool Update) { FCursor = Cell; }
    virtual void InvalidateSelection() {}
    virtual void SelectRow(int32_t Row, bool KeepRow, bool Refresh, bool Focus) {}
    virtual void InsertRowAt(int32_t Row) {}
    // Collapses selection, anchor and selection end onto the cursor cell.
    void CollapseSelection();

    // ---- state the data source sets and the painting reads
    bool FEditAllowed = true;
    bool FFirstPaint = true;
    TPoint FCursor{0, 0};
    TPoint FAnchor{0, 0};
    TRect FSel{0, 0, 0, 0};  // Left/Top the first cell, Right/Bottom the last, inclusive
    TRect FPaintedSel{0, 0, -1, -1};
    int32_t FFillRow = -1;
    bool FHasFocusMarks = false;
    bool FClicking = false;
    // The first column the window shows (its horizontal scroll in columns).
    int32_t FirstCol = 0;

private:
    friend class TCustomTabData;
    TCustomTabData* FTabData = nullptr;  // not owned
    bool FReadOnly = false;
};
