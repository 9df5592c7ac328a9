#pragma once
// The table window: it shows the lines of a table data source as a grid of character cells,
// keeps the cursor cell and the selection, paints, and answers keys, the mouse and scrolling.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/Basic.h"

class TCustomTabData;
class TErrorItem;
class TObjectsCollection2;
class TUndoItem;
class TPopupMenu;
class TTabEdit;

using TTabScrollEvent = std::function<void(TObject* Sender, int32_t NewXPos, int32_t NewYPos)>;
using TTabCellEnterEvent = std::function<void(TObject* Sender, int32_t Row, int32_t Col)>;

// Most rows a table holds.
constexpr int32_t TabMaxRows = 134217727;
// The scroller's drag step, sent to the window while the mouse drags outside it.
constexpr uint32_t TabDragStepMsg = 1128;

// The header buttons drawn over a header cell.
enum : int { tbNone = 0, tbSort = 1, tbHide = 2, tbShowRight = 3, tbShowLeft = 4 };

// The table's scroller: the header lines stay put above the scrolled rows.
class TTabScroller : public TScroller {
public:
    TTabScroller(TWindow* window, uint32_t style, int32_t headerLines);
    void SetPageSize() override;
    void AutoScroll() override;
    void ScrollTo(int32_t x, int32_t y) override;

    int32_t HeaderLines;
    // Off while whole columns are selected in the header.
    bool VertAutoScroll = true;

protected:
    // The table repaints lighter while its thumb is dragged.
    void SetThumbTracking(bool On) override;
};

class TTab : public TFontWindow {
public:
    explicit TTab(TComponent* AOwner);
    // Leaves its data source's list of windows.
    ~TTab() override;

    void Dispatch(TMessage& Message) override;

    // On while the scroller follows a dragged vertical thumb; the table repaints lighter then.
    bool ThumbTracking = false;

    // ---- properties
    TCustomTabData* GetTabData() const { return FTabData; }
    // Attaches the window to the data source (and detaches it from the old one).
    void SetTabData(TCustomTabData* Value);
    bool GetReadOnly() const { return FReadOnly; }
    virtual void SetReadOnly(bool Value) { FReadOnly = Value; }
    TColor GetHeaderColor() const { return FHeaderColor; }
    void SetHeaderColor(TColor Value);
    bool GetShowFormatBtn() const { return FShowFormatBtn; }
    void SetShowFormatBtn(bool Value);
    bool GetShowHeader() const { return FShowHeader; }
    void SetShowHeader(bool Value);
    bool GetHighlightcurrentLine() const { return FHighlightcurrentLine; }
    void SetHighlightcurrentLine(bool Value);
    bool TabNextCell = false;
    bool WantReturns = true;
    bool ShowUnits = true;
    bool CircularUpDown = false;
    bool CircularLeftRight = false;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TNotifyEvent OnMakeVisible;
    TNotifyEvent OnPaint;
    TTabScrollEvent OnScroll;
    TTabCellEnterEvent OnCellEnter;

    // The number of cells of the window's line layout: the shown columns of header line 0.
    int32_t GetCellCount() const;
    // Rows and characters of a page, and whether the window may append rows at its end.
    int32_t YPage = 1;
    int32_t XPage = 1;
    bool NoAppend = false;

    // ---- geometry and lines
    int32_t HeaderLineCount() const;
    int32_t GetRowCount() const;
    int32_t GetRowTop(int32_t Row) const;
    int32_t XPos() const;
    int32_t YPos() const;
    // Makes a row (or, negative, an empty line) the current line; appends rows up to it when it
    // lies beyond the last. False when the row does not exist.
    bool LoadLine(int32_t Row);
    void LoadHeaderLine(int32_t Index);
    const std::u32string& LineText() const { return FLineText; }
    int32_t LineCellCount() const { return static_cast<int32_t>(FCells.size()); }
    // Of a column of the current line: its display position, its text's length, its kind letter.
    int32_t CellDisplay(int32_t Col) const;
    int32_t CellLength(int32_t Col) const;
    char32_t CellKind(int32_t Col) const;
    // The column of the current line that holds a display position.
    int32_t ColumnAtDisplay(int32_t Pos) const;
    TRect GetCellRange(int32_t Col1, int32_t Row1, int32_t Row2, int32_t Col2);
    // The cell under a client point (a negative row for the header); loads its line.
    TPoint CellAt(int X, int Y);
    bool HasBlockSelection() const { return FSel.Right > FSel.Left || FSel.Bottom > FSel.Top; }
    int32_t ToDataColumn(int32_t Col) const;

    // ---- cells
    // The trimmed text of a cell (shown column), as the data's edit text gives it.
    void GetCellText(int32_t Row, int32_t Col, std::string& Text);
    bool PutCellText(int32_t Row, int32_t Col, bool AnyKind, const std::string& Text);
    bool DeleteRowAt(int32_t Row);

    // ---- cursor and selection
    void SetRow(int32_t Row);
    void SetCol(int32_t Col);
    void SetCell(int32_t Row, int32_t Col);
    bool MoveCursor(TPoint Cell, bool Extend);
    void UpdateAfterMove(bool InvalidateSel, bool Focus, bool KeepTop);
    void ScrollToCell(TPoint Cell, bool KeepTop);
    void SelectColumn(int32_t Col, bool Extend);
    bool GotoErrorItem(const TErrorItem& Entry);
    void MoveRows(int32_t Delta);
    void InvalidateRow(int32_t Row);
    virtual void ShowEditor();
    bool CanMoveRowsUp() const;
    bool CanMoveRowsDown() const;
    bool CanSort() const;
    bool CanFormat() const;
    // Hand the data to its print preview and to the spreadsheet export; the mode tells whether
    // the header is shown. Nothing without data.
    void PrintTable();
    void ExportToExcel();
    // The header button of a column under a client point (only with ShowFormatBtn).
    int HeaderButtonAt(int32_t Col, int X, int Y);
    // The header cell whose buttons are drawn; empty (right edge 0) when none.
    TRect HotHeaderRect() const { return FHotHeaderRect; }

    // ---- operations the data source calls
    virtual bool HasEditor() const { return FEditor != nullptr; }
    // Commits the editor's value; answers whether it was taken.
    virtual bool EndEdit(bool FocusRefused);
    virtual void HideEditor();
    TTabEdit* GetEditor() const { return FEditor; }
    // The editor is being freed by its owner.
    void EditorGone(TTabEdit* Editor);
    // A fill drag from the cursor cell (the editor's fill handle).
    void StartFillDrag();
    virtual void Reset();
    virtual void InvalidateCells(bool Erase);
    // The cells (Col1, Row1) .. (Col2, Row2), columns as the window shows them.
    virtual void InvalidateCellRect(int32_t Col1, int32_t Row1, int32_t Col2, int32_t Row2, bool Erase);
    virtual void SetCursorCell(TPoint Cell, bool Update);
    virtual void ResetCursor(TPoint Cell, bool Update);
    virtual void InvalidateSelection();
    virtual void SelectRow(int32_t Row, bool KeepRow, bool Refresh, bool Focus);
    virtual bool InsertRowAt(int32_t Row);
    // Collapses selection, anchor and selection end onto the cursor cell.
    void CollapseSelection();

    // ---- block clipboard, search and undo
    // Copies a block selection as text (rows ended by CR LF, cells by TAB) with its cell objects.
    bool CopyBlock();
    void ClearBlock();
    // Pastes from the cursor cell on, appending rows as needed; answers the lines pasted.
    int32_t PasteText(const std::string& Text, TObjectsCollection2* Objects);
    void PasteFromClipboard();
    bool CanPaste() const;
    int64_t GetBlockTextSize();
    void GetBlockText(std::string& Buffer, TObjectsCollection2* Objects);
    void Search();
    void Replace();
    void SearchNext();
    bool FindNext();
    bool ReplaceFound();
    void GotoFound();
    bool CanUndo() const;
    bool CanRedo() const;
    // Pushes a step onto the data's undo list; False when the command must not go on.
    bool PushUndo(std::unique_ptr<TUndoItem> Step);
    // The clipboard, search and undo messages; False for any other.
    bool DispatchBlockCommand(TMessage& Message);
    // Where the next search starts within the cursor cell while no editor is open on it; an
    // open editor's caret takes its place.
    int32_t SearchCaret = 0;
    // The editor when it is open on the cursor cell.
    TTabEdit* FindEditor() const;

    // ---- state the data source sets and the painting reads
    bool FEditAllowed = true;
    bool FFirstPaint = true;
    TPoint FCursor{0, 0};
    TPoint FAnchor{0, 0};
    TRect FSel{0, 0, 0, 0};  // Left/Top the first cell, Right/Bottom the last, inclusive
    TRect FPaintedSel{0, 0, -1, -1};
    int32_t FFillRow = -1;
    int32_t FFillFirstCol = 0;
    int32_t FFillLastCol = 0;
    int32_t FHighlightRow = -1;
    int32_t FButtonSize = 8;
    bool FHasFocusMarks = true;
    bool FClicking = false;
    bool FFirstFocus = true;
    bool FColumnSelect = false;
    bool FSortClick = false;
    // True while the editor is opened or freed: focus changes are then ignored.
    bool FEditorBusy = false;
    // The first column the window shows (its horizontal scroll in columns).
    int32_t FirstCol = 0;

protected:
    void PaintLines(TCanvas& canvas) override;
    void CreateWnd() override;
    void Resize() override;
    void FontChanged() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void WMMouseWheel(TMessage& Message) override;
    void FocusChanged() override;

private:
    friend class TCustomTabData;
    struct Cell {
        int32_t Start;    // index of the text after the kind prefix
        int32_t Length;   // characters up to the separator
        int32_t Display;  // display position of the first character
        char32_t Kind;
    };
    void ParseLine();
    void Layout();
    TTabScroller* TabScroller() const;
    void AppendRowsToPage();
    void PaintHeaderButtons(TCanvas& canvas, const TRect& cell, int32_t Col, int Hot);
    void EraseHeaderButtons();
    void RepaintHighlight(int32_t OldRow);
    void FillDragEnd();
    void DragStep(int32_t dx, int32_t dy);
    bool HandleKey(uint16_t Key, TShiftState Shift);
    // The editor, its commands and the help key (TabEditing.cpp).
    bool DispatchEditing(TMessage& Message);
    bool HelpKey();
    void InsertRowCommand();
    void DeleteRowCommand();
    void EditorLeft(TTabEdit* Editor);
    void FocusLeaving();

    TCustomTabData* FTabData = nullptr;  // not owned
    TTabEdit* FEditor = nullptr;         // a child component: freed by HideEditor or with the window
    TWinControl* FFocusTo = nullptr;     // the window that takes the focus while this one loses it
    bool FReadOnly = false;
    TColor FHeaderColor = clBtnFace;
    bool FShowFormatBtn = true;
    bool FShowHeader = true;
    bool FHighlightcurrentLine = true;
    std::u32string FLineText;
    std::vector<Cell> FCells;
    TRect FHotHeaderRect{0, 0, 0, 0};
    int32_t FHotColumn = -1;
    int FHotButton = tbNone;
};
