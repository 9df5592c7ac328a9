#pragma once
// The older table generation: the data source that turns the owner's line texts into cells and
// paints them, the user's table format, and the table window that shows, edits, copies, finds
// and undoes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/Basic16.h"
#include "controls/LinesDataSource16.h"

class TObjectStream16;
class TStringList;
class TTab16;
class TTabData16;
class TTabEdit16;
class TTabFormat16;
class TTabGrid16;
class TVarKat;
class TErrorItem16;

namespace v16 {
class TUndo;
class TUndoReplace;
class TTabClipObject;
class TTabScroller;
} // namespace v16

// The separator of the cells of a line.
constexpr char32_t TabSep16 = U'\u00A6';
// Longest line or header text the data source hands on, in characters.
constexpr int32_t TabMaxLen16 = 512;
// Most rows a table holds.
constexpr int32_t TabMaxRows16 = 4174848;

// Options of the in-place editor.
enum : uint16_t {
    teoPullDown = 0x01, teoRed = 0x02, teoBlue = 0x04, teoGrow = 0x08, teoButtonOutside = 0x10,
    teoVarKat = 0x20, teoNoCaret = 0x40, teoNoFill = 0x80, teoMaroon = 0x100
};

// The editor tells its table that it lost the focus (posted, so the focus has settled).
constexpr uint32_t Tab16EditorLeftMsg = 0x0400 + 0x316;
// The editor hands a key on to its table (key, shift state as the key was pressed).
constexpr uint32_t Tab16EditorKeyMsg = 0x0400 + 0x317;

// Flags of DrawLine.
enum : uint32_t { tdlAlways = 2, tdlHeader = 4, tdlPrint = 8, tdlNoFocus = 0x20, tdlTopEdges = 0x40 };

// What the caller of DrawLine knows of the line.
struct TTabLineInfo16 {
    int32_t FirstCol = 0;
    int32_t CharWidth = 8;
    int32_t CharHeight = 16;
    char32_t Kind = U' ';
    // The text from the first shown column on (the window passes it; nil makes the data fetch it).
    const std::u32string* Text = nullptr;
    TColor BkColor = clWindow;
    TColor FontColor = clWindowText;
    TColor HeadColor = clBtnFace;
};

namespace v16 {
using TGetLineEvent = std::function<void(TObject* Sender, int32_t aRow, std::string& aLine)>;
using TGetCellTextEvent = std::function<void(TObject* Sender, int32_t aRow, int32_t aCol, std::string& aCell,
                                             int32_t& MaxLen, uint16_t& Style, TVarKat*& Params)>;
using TOwnerDrawCellEvent =
    std::function<void(TObject* Sender, TCanvas& Canvas, int32_t aRow, int32_t aCol, TRect Rect, uint16_t State)>;
using TRowEvent = std::function<void(TObject* Sender, int32_t aRow, bool& IsOk)>;
using THelpEvent =
    std::function<void(TObject* Sender, int32_t aRow, int32_t aCol, std::string& aCell, bool& ShowContextHelp)>;
using TMultiLineEvent = std::function<void(TObject* Sender, uint8_t EventType)>;
using TCellPullDownEvent = std::function<void(TObject* Sender, int32_t aRow, int32_t aCol, int32_t X, int32_t Y,
                                              int32_t W, int32_t H, std::string& aCell)>;
using TCheckCellEvent = std::function<void(TObject* Sender, int32_t aRow, int32_t aCol, const std::string& CellStr,
                                           const std::string& CellOrgStr, bool& IsOk)>;
using TGetHintEvent = std::function<void(TObject* Sender, int32_t aRow, int32_t aCol, std::string& aHint)>;
using TChangeFormatEvent = std::function<void(TObject* Sender, TTabFormat16* aTabFormat, uint8_t FormatChangeType)>;
using TEditFormatEvent = std::function<void(TObject* Sender, TTabFormat16* aTabFormat, uint8_t EditFormatType)>;
using TCellEvent = std::function<void(TObject* Sender, int32_t aRow, int32_t aCol)>;
// A handler of OnGetObject hands over a new object; one of OnPutObject takes the object over
// by moving it out.
using TCellObjectEvent =
    std::function<void(TObject* Sender, int32_t aRow, int32_t aCol, std::unique_ptr<TObject>& aObject)>;
} // namespace v16

// The user's format of one table: shown columns, sort key, row mask, first line only.
class TTabFormat16 : public TComponent {
public:
    explicit TTabFormat16(TComponent* AOwner);
    ~TTabFormat16() override;

    void Reset();
    // 13 bytes: first-line-only, sort key, row mask, column mask; masks of 0 read as -1.
    void Load(TObjectStream16& s);
    void Store(TObjectStream16& s) const;
    void AssignTo(TTabFormat16& Dest) const;
    void DoEditFormat(uint8_t EditFormatType);

    bool GetFirstLineOnly() const { return FFirstLineOnly; }
    int32_t GetRowMask() const { return FRowMask; }
    int32_t GetColMask() const { return FColMask; }
    int32_t GetSortKey() const { return FSortKey; }
    void SetFirstLineOnly(bool v);
    void SetRowMask(int32_t v);
    void SetColMask(int32_t v);
    void SetSortKey(int32_t v);

    v16::TEditFormatEvent OnEditFormat;

private:
    friend class TTabData16;
    void Changed(uint8_t code);

    bool FFirstLineOnly = false;
    int32_t FRowMask = 0x0FFFFFFF;
    int32_t FColMask = 0x0FFFFFFF;
    int32_t FSortKey = 0;
    TTabData16* FData = nullptr;
};

class TTabData16 : public TLinesDataSource16 {
public:
    explicit TTabData16(TComponent* AOwner);
    ~TTabData16() override;

    // ---- owner's side
    // Takes the header line count and line width from HeaderLines, turns "|" into the separator.
    void LoadFromStrings();
    void DataChanged();
    void CellsChanged(int32_t aCol1, int32_t aRow1, int32_t aCol2, int32_t aRow2, bool Erase);
    void GotoLine(int32_t aRow);
    void HideEditor();
    void CollapseSelection();
    const std::vector<std::string>& GetHeaderLines() const { return FHeaderLines; }
    void SetHeaderLines(const std::vector<std::string>& Value);
    TTabFormat16* GetTabFormat() const { return FTabFormat; }
    void SetTabFormat(TTabFormat16* Value);
    int32_t GetHeaderCount() const { return FHeaderCount; }
    int32_t GetLineWidth() const { return FLineWidth; }
    // The table window or the grid that shows the data (at most one of them).
    TTab16* GetWindow() const { return FWindow; }
    TTabGrid16* GetGrid() const { return FGrid; }

    // ---- window's side
    int32_t Compare(const void* key1, const void* key2) override;
    std::string GetLine(int32_t aRow) override;
    std::string GetHeaderLine(int32_t aIndex) override;
    // The same texts as characters, cut at TabMaxLen16 and masked.
    std::u32string GetLineW(int32_t aRow);
    std::u32string GetHeaderLineW(int32_t aIndex);
    void DrawLine(int32_t Index, TCanvas& Canvas, uint32_t Flags, const TRect& Rect, const TTabLineInfo16& Info);
    virtual bool DoInsRow(int32_t aRow);
    bool DoDelRow(int32_t aRow);
    bool CheckCell(int32_t aRow, int32_t aCol, const std::string& CellStr, const std::string& CellOrgStr);
    void GetCellHint(int32_t aRow, int32_t aCol, std::string& aHint, const std::string& Initial);
    void CellEnter(int32_t aRow, int32_t aCol);
    // The handler's text, or empty when it left a blank one.
    std::string CellHelp(TObject* Sender, int32_t aRow, bool& ShowContextHelp, const std::string& aText, int32_t aCol);
    std::string CellPullDown(TObject* Sender, int32_t aRow, const std::string& aText, int32_t H, int32_t W, int32_t Y,
                             int32_t X, int32_t aCol);
    void DoChangeFormat(uint8_t Code);
    void EditFormat(uint8_t Code);
    int32_t ToDataCol(int32_t aCol);
    int32_t ToViewCol(int32_t aCol) const;
    void ApplyColMask(std::u32string& Text) const;

    // Set by the window when it changes cells; the data never clears it.
    bool Modified = false;
    // 1 pasting a large block, 2 clearing many cells, 3 a long replace-all; 0 otherwise.
    uint8_t BulkChange = 0;

    v16::TGetLineEvent OnGetLine;
    v16::TGetCellTextEvent OnGetCellTextEven;
    // The font name of a cell's editor; left empty, the editor keeps the table's font.
    std::function<void(TObject* Sender, int32_t aRow, int32_t aCol, std::string& FontName)> OnGetCellFont;
    v16::TOwnerDrawCellEvent OnOwnerDrawCell;
    v16::TRowEvent OnInsRow;
    v16::TRowEvent OnDelRow;
    v16::THelpEvent OnHelp;
    v16::TMultiLineEvent OnMultiLine;
    v16::TCellPullDownEvent OnCellPullDown;
    v16::TCheckCellEvent OnCheckCell;
    v16::TGetHintEvent OnGetHint;
    v16::TChangeFormatEvent OnChangeFormat;
    v16::TCellEvent OnCellEnter;
    v16::TCellObjectEvent OnGetObject;
    v16::TCellObjectEvent OnPutObject;

private:
    friend class TTab16;
    friend class TTabGrid16;
    friend class TTabFormat16;
    void UpdateLineWidth();

    std::vector<std::string> FHeaderLines{" "};
    int32_t FHeaderCount = 1;
    int32_t FLineWidth = 1;
    TTabFormat16* FTabFormat = nullptr;
    TTab16* FWindow = nullptr;
    TTabGrid16* FGrid = nullptr;
};

// Where a cell of the current line lies.
struct TTabCell16 {
    int32_t Start = 0;   // first character after the cell's code
    int32_t Width = 0;   // characters up to the next separator
    int32_t Display = 0; // display column of its first character
    char32_t Kind = U' ';
};

struct TTabPos16 {
    int32_t Col = 0;
    int32_t Row = 0;
    bool operator==(const TTabPos16&) const = default;
};

class TTab16 : public TFontWindow16 {
public:
    explicit TTab16(TComponent* AOwner);
    ~TTab16() override;

    void Dispatch(TMessage& Message) override;

    // ---- properties
    TColor GetColorHead() const { return FColorHead; }
    void SetColorHead(TColor v);
    TTabData16* GetTabData() const { return FTabData; }
    void SetTabData(TTabData16* Value);
    bool GetShowheader() const { return FShowheader; }
    void SetShowheader(bool v);
    bool ReadOnly = false;
    bool TabNextCell = false;
    bool WantReturns = true;
    v16::TCellEvent OnCellEnter;
    TNotifyEvent OnMakeVisible;

    // On while the scroller follows a dragged vertical thumb.
    bool ThumbTracking = false;

    // ---- operations
    void ShowEditor();
    bool EndEdit();
    void HideEditor();
    void SetCursorPos(const TErrorItem16& Item);
    void MoveCursor(TTabPos16 Pos, bool OpenEditor);
    void SetPos(TTabPos16 Pos, bool OpenEditor);
    void ScrollIntoView(TTabPos16& Pos);
    bool InsertRow(int32_t aRow);
    bool DeleteRow(int32_t aRow);
    bool PutCellText(int32_t aRow, int32_t aCol, const std::u32string& Text);
    void Select(TTabPos16 Pos, bool Extend);
    void AfterMove();

    // ---- clipboard
    bool CopyToClipboard();
    int32_t SelectionTextLength();
    std::u32string CopySelectionText(std::vector<std::unique_ptr<v16::TTabClipObject>>* Collection);
    int32_t PasteFromClipboard();
    int32_t PasteText(const std::u32string& Text, std::vector<std::unique_ptr<v16::TTabClipObject>>* Collection);
    void ClearSelection();

    // ---- find and replace
    bool FindNext();
    void ShowFound();
    bool ReplaceOne();
    void ReplaceLoop();
    void FindCommand();
    void ReplaceCommand();
    void FindNextCommand();

    // ---- state the undo steps, the editor and tests read
    TTabPos16 GetCursor() const { return FCur; }
    TTabPos16 GetSelStart() const { return FSelStart; }
    TTabPos16 GetSelEnd() const { return FSelEnd; }
    TTabEdit16* GetEditor() const { return FEditor; }
    v16::TUndo* GetUndo() const { return FUndo.get(); }
    v16::TTabScroller* GetTabScroller() const;
    int32_t HeaderRows() const;
    int32_t RowCount() const;
    // The current line and its cells.
    const std::u32string& CurrentLine() const { return FLine; }
    int32_t CellCount() const { return static_cast<int32_t>(FCells.size()); }
    const TTabCell16* Cell(int32_t c) const;
    void LoadLine(int32_t aRow);
    // The trimmed text of a cell of the current line.
    std::u32string CellText(int32_t aCol) const;
    TRect CellRect(TTabPos16 Pos);
    // The cell under a client point (loads its line).
    TTabPos16 HitTest(int X, int Y);
    int32_t ColOfDisplay(int32_t d) const;
    bool EditorAllowed() const { return FEditorAllowed; }
    bool OpeningEditor() const { return FOpening; }
    void ClearNotEntered() { FNotEntered = false; }
    void SetSelectionShown(bool v) { FSelectionShown = v; }
    // Called by the editor when it goes.
    void EditorGone(TTabEdit16* e);
    // Moves an open editor onto its cell (far outside when the row is not shown); a growing
    // editor's left edge follows a horizontal scroll of that many pixels.
    void EditorFollows(int shiftedPixels);
    // The cells from From to To (inclusive) as clipboard text; objects bound to them go into
    // the collection.
    std::u32string CopyRangeText(TTabPos16 From, TTabPos16 To, std::vector<std::unique_ptr<v16::TTabClipObject>>* Collection);

protected:
    void PaintLines(TCanvas& canvas) override;
    void CreateWnd() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
    void FontChanged() override;
    void Resize() override;
    void FocusChanged() override;

private:
    friend class TTabData16;
    void SetUp();
    void SizeChanged16();
    void AppendRowsToFill();
    bool StoreEditor();
    void InvalidateSelectionChange();
    void ParseCells();
    TRect RangeRect(TTabPos16 a, TTabPos16 b);
    void AutoScrollStep(int dx, int dy);
    void InsertRowCommand();
    void DeleteRowCommand();
    void CutOrDelete(bool cut);
    void FormatCommand(uint8_t code);
    void HelpKey();
    void EditorLeft();

    TColor FColorHead = clBtnFace;
    TTabData16* FTabData = nullptr;
    bool FShowheader = true;
    TTabEdit16* FEditor = nullptr;
    std::unique_ptr<v16::TUndo> FUndo;
    TTabPos16 FCur, FAnchor, FSelStart, FSelEnd;
    // The selection as it is shown inverted.
    TTabPos16 FShownSelStart, FShownSelEnd;
    std::u32string FLine;
    std::vector<TTabCell16> FCells;
    bool FEditorAllowed = true;
    bool FOpening = false;
    bool FNotEntered = true;
    bool FSelectionShown = true;
    bool FRowPicked = false;
    bool FColumnSelect = false;
    bool FSetUpPending = true;
    bool FClosing = false;
};

namespace v16 {
// The table's scroller: the header rows stay put above the scrolled rows.
class TTabScroller : public TScroller16 {
public:
    TTabScroller(TTab16* window, uint32_t style, int32_t xRange, int32_t yRange, int32_t headerRows);
    void SetPageSize() override;
    void ScrollTo(int32_t x, int32_t y) override;
    void AutoScroll() override;

    int32_t HeaderRows;
    // Off while whole columns are selected.
    bool VertAutoScroll = true;
    bool ForceScroll = false;

protected:
    void SetThumbTracking(bool On) override;
};
} // namespace v16

// Unit start-up and shut-down: the table cursors and the shared collection of copied cell objects.
void InitTab16Unit();
void DoneTab16Unit();
