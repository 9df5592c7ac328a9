#pragma once
// The data source of the tables: it answers one line of text per row, its cells separated by
// "¦", and tells the windows that show it what changed. Columns are counted two ways: data
// columns (every cell of a line) and shown columns (those ColMask shows); VisibleToDataColumn
// and DataToVisibleColumn turn one into the other, and every caller goes through them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/EditTypes.h"
#include "controls/LinesDataSource.h"

class TBitmap;
class TCanvas;
class TCustomJwField;
class TObjectCollection;
class TObjectStream;
class TStringList;
class TTab;
class TTabViewFormat;
class TTabUndo;
class TTabLineData;

constexpr int64_t EveryColumnMask = 0x7FFFFFFFFFFFFFFFLL;
constexpr int32_t EveryRowMask = 0x7FFFFFFF;
// The cell separator "¦" (U+00A6) in UTF-8.
inline constexpr const char* TabSeparator = "\xC2\xA6";

// Bits of the style word of a painted line.
constexpr uint16_t tsHeader = 0x0004, tsPrinting = 0x0008, tsTopLine = 0x0020, ts3DHeader = 0x0040,
                   tsCodeD = 0x0100, tsFillHighlight = 0x0200, tsCodeG = 0x0400, tsCursorRow = 0x0800;

// What the window hands to DrawLine and to the owner-draw events.
struct TPaintLineData {
    int32_t cXChar = 8;
    int32_t TextHeight = 16;
    std::string Line;
    TColor BkColor = clWindow;
    TColor HeaderColor = clBtnFace;
    TColor FontColor = clWindowText;
    TTab* Tab = nullptr;
    int32_t FirstCol = 0;
    char32_t CellCode = U' ';
};

enum TColTitlesSource : uint8_t { cts_None, cts_UseFormatTitles, cts_UseSortTitles, cts_UseHints };

using TGetLineEvent = std::function<void(TObject* Sender, int32_t Row, std::string& aLine)>;
using TGetCellEditTextEvent = std::function<void(TObject* Sender, int32_t Row, int32_t Col, std::string& EditText)>;
using TGetCellEditOptionsEvent = std::function<void(TObject* Sender, int32_t Row, int32_t Col, int32_t& MaxLen,
                                                    uint16_t& Style, TBtnStyle& BtnStyle, void*& Params)>;
using TOwnerDrawCellEvent =
    std::function<void(TObject* Sender, TCanvas& Canvas, int32_t Row, int32_t Col, int32_t dX2Char, const TRect& Rect,
                       uint16_t Style, bool& DrawCellBorder, bool& DefaulDraw)>;
using TOwnerDrawCellExtEvent =
    std::function<void(TObject* Sender, TCanvas& Canvas, int32_t Row, int32_t Col, int32_t dX2Char, const TRect& Rect,
                       uint16_t Style, TPaintLineData* PaintLineData, bool& DrawCellBorder, bool& DefaulDraw)>;
using TLineEvent = std::function<void(TObject* Sender, int32_t Row, bool& IsOk)>;
using TMultiLineEvent = std::function<void(TObject* Sender, uint8_t EventTypeFlags)>;
using TCheckCellEvent = std::function<void(TObject* Sender, int32_t Row, int32_t Col, const std::string& CellUPCASE,
                                           const std::string& Cell, bool& IsOk)>;
using TChangeCellEvent =
    std::function<void(TObject* Sender, int32_t Row, int32_t Col, const std::string& OldCell,
                       const std::string& NewCellUPCASE, const std::string& NewCell)>;
using TGetHintEvent = std::function<void(TObject* Sender, int32_t Row, int32_t Col, std::string& aHint)>;
using TCellEnterEvent = std::function<void(TObject* Sender, int32_t Row, int32_t Col)>;
using TTabMoveRowsEvent =
    std::function<void(TObject* Sender, int32_t SRow, int32_t Count, int32_t DRow, bool& CanMove)>;
using TTabRevertRowsEvent = std::function<void(TObject* Sender, bool& CanRevert)>;
using TMultiCellEvent = std::function<void(TObject* Sender, uint8_t EventType)>;
using TCellButtonDownEvent = std::function<void(TObject* Sender, int32_t Row, int32_t Col, int32_t X, int32_t Y,
                                                int32_t W, int32_t H, const std::string& Cell, bool& UseDefaulProc)>;
using TCellObjectEvent = std::function<void(TObject* Sender, int32_t Row, int32_t Col, TObject*& aObject)>;
using TTabHelpEvent = std::function<void(TObject* Sender, int32_t Row, int32_t Col, std::string& Cell,
                                         TSetTextMode& SetTextMode, const std::string& DefaulHelp,
                                         bool& ShowDefaulHelp)>;
using TChangeCellTextEvent =
    std::function<void(TObject* Sender, int32_t Row, int32_t Col, const std::string& NewText)>;

// A read-only view of the lines kept beside the table windows (a grid).
class TTabDataView {
public:
    virtual ~TTabDataView() = default;
    // The lines or their count changed.
    virtual void TabDataChanged() = 0;
};

class TCustomTabData : public TLinesDataSource {
public:
    explicit TCustomTabData(TComponent* AOwner);
    ~TCustomTabData() override;

    bool ReadOnly = false;
    int32_t HelpContext = 0;
    std::string TabTitle;
    TColTitlesSource FormatColTitlesSource = cts_None;
    TColTitlesSource SortColTitlesSource = cts_None;
    TColTitlesSource HintColTitlesSource = cts_None;
    bool DisableInsRow = false;
    // The header buttons: sort by a column; hide and show columns.
    bool SortEnabled = false;
    bool FormatEnabled = false;
    uint8_t MultiOperationFlags = 0;
    bool Modified = false;
    // The width of a line in characters, from header line 0.
    int32_t LineWidth = 0;

    TGetLineEvent OnGetLine;
    TGetLineEvent OnGetSearchLine;
    TGetCellEditTextEvent OnGetCellEditText;
    TGetCellEditOptionsEvent OnGetCellEditOptions;
    TOwnerDrawCellEvent OnOwnerDrawCell;
    TOwnerDrawCellExtEvent OnOwnerDrawCellExt;
    TLineEvent OnInsRow;
    TLineEvent OnDelRow;
    TTabHelpEvent OnHelp;
    TMultiLineEvent OnMultiLine;
    TCheckCellEvent OnCheckCell;
    TChangeCellEvent OnChangeCell;
    TGetHintEvent OnGetHint;
    TCellEnterEvent OnCellEnter;
    TTabMoveRowsEvent OnMoveRows;
    TTabRevertRowsEvent OnRevertRows;
    TMultiCellEvent OnMultiCell;
    TCellButtonDownEvent OnCellPullDown;
    TCellButtonDownEvent OnCellUpBtnDown;
    TCellButtonDownEvent OnCellDownBtnDown;
    TCellObjectEvent OnGetObject;
    TCellObjectEvent OnPutObject;
    TChangeCellTextEvent OnChangeCellText;

    // ---- lists
    TStringList& HeaderLines() { return *FHeaderLines; }
    void SetHeaderLines(TStringList& Value);
    TStringList& ColFormatTitles() { return *FColFormatTitles; }
    TStringList& RowFormatTitles() { return *FRowFormatTitles; }
    TStringList& RowFormatHints() { return *FRowFormatHints; }
    TStringList& ColSortTitles() { return *FColSortTitles; }
    TStringList& ColHints() { return *FColHints; }

    // ---- inherited operations given their meaning here
    void Loaded() override;
    void SetCompareKey(int32_t Value) override;
    void SetFirstLineOnly(bool Value) override;
    void SetRowMask(int32_t Value) override;
    void SetColMask(int64_t Value) override;
    std::string GetCaption() const override { return TabTitle; }
    void SetCaption(const std::string& Value) override;
    bool IsCaptionStored() const override { return false; }
    std::string GetHint() const override;
    void SetHint(const std::string& Value) override;
    void EditCompareKey() override {}
    void EditFormat() override {}
    void GetLineText(int32_t Row, std::string& Text) override;
    void GetHeaderLineText(int32_t Index, std::string& Text) override;
    int32_t GetHeaderLines() override { return GetHeaderLineCount(); }

    // ---- virtual operations of the data source
    virtual void LoadFormat(TObjectStream& S);
    virtual void StoreFormat(TObjectStream& S);
    virtual void ResetFormat();
    virtual void FormatChanged(uint8_t Kind);
    virtual int32_t GetHeaderLineCount();
    virtual int32_t GetHeaderLinesTotal();
    virtual void UpdateLineWidth();
    // The widest line in characters as a print draws it: every cell's text without its code,
    // and one character of insets a cell; the header lines count when they print too.
    int32_t PrintedLineWidth(bool WithHeader);
    virtual int32_t ColumnAtChar(int32_t CharPos, const std::string& Text, bool IsHeader);
    virtual int32_t SeparatorPos(int32_t N, const std::string& Text, bool IsHeader);
    virtual int32_t GetColumnCount() = 0;
    virtual int32_t GetDataColumnCount() = 0;
    virtual void GetLine(int32_t Row, std::string& Text);
    virtual bool CheckCell(int32_t Row, int32_t Col, const std::string& CellUPCASE, const std::string& Cell);
    virtual void GetCellHint(int32_t Row, int32_t Col, std::string& Hint, const std::string& DefaultHint);
    virtual void GetSearchLine(int32_t Row, std::string& Text);
    virtual int32_t GetColumnOfId(int32_t Row, int32_t Id) { return Id < 0 ? 0 : Id; }
    virtual bool OwnerDrawCell(TCanvas& Canvas, int32_t Row, TPaintLineData& PaintData, bool& DrawBorder,
                               uint16_t Style, const TRect& Rect, int32_t dX2Char, int32_t Col);
    virtual void GetCellEditText(int32_t Row, int32_t Col, std::string& EditText);
    virtual void GetCellEditOptions(int32_t Row, int32_t Col, int32_t& MaxLen, uint16_t& Style, TBtnStyle& BtnStyle,
                                    void*& Params);
    virtual void UpdateColumnCount() {}
    virtual void HideColumn(int32_t Col);
    virtual void ShowColumnBefore(int32_t Col);
    virtual void ShowColumnAfter(int32_t Col);
    virtual bool CanShowColumnBefore(int32_t Col);
    virtual bool CanShowColumnAfter(int32_t Col);
    virtual void CellEnter(int32_t Row, int32_t Col);
    virtual void GetHeaderLine(int32_t Index, std::string& Text);
    virtual void GetColumnHintTitle(int32_t Col, std::string& Text);
    virtual void GetColumnFormatTitle(int32_t Col, std::string& Text);
    virtual void GetColumnSortTitle(int32_t Col, std::string& Text);
    virtual void GetRowFormatHint(int32_t Row, std::string& Text);
    virtual void GetRowFormatTitle(int32_t Row, std::string& Text);
    virtual void RecordChanged() { UpdateColumnCount(); }
    virtual bool SelectRow(int32_t Row) { return false; }
    virtual TObject* GetRowObject(int32_t Row) { return nullptr; }
    // The field behind a cell (Col a data column); plain tables have none.
    virtual TCustomJwField* GetCellField(int32_t Row, int32_t Col) { return nullptr; }
    // The editor's buttons; Col arrives as a data column and Text is passed trimmed. Each
    // answers whether the default action should follow.
    virtual bool CellPullDown(TObject* Editor, int32_t Row, int32_t Col, int32_t X, int32_t Y, int32_t W, int32_t H,
                              const std::string& Text);
    virtual bool CellUpButton(TObject* Editor, int32_t Row, int32_t Col, int32_t X, int32_t Y, int32_t W, int32_t H,
                              const std::string& Text);
    // The help key in a cell: the editor's trimmed text goes to OnHelp, and what it answers back
    // into the editor (Col a data column).
    virtual void CellHelp(TObject* Editor, int32_t Row, int32_t Col, const std::string& Text,
                          const std::string& DefaultHelp, TSetTextMode& SetTextMode, bool& ShowDefaultHelp);
    virtual bool CellDownButton(TObject* Editor, int32_t Row, int32_t Col, int32_t X, int32_t Y, int32_t W,
                                int32_t H, const std::string& Text);

    // ---- lines and cells
    // Cuts the columns ColMask hides out of a line laid out like header line 0.
    std::string ApplyColumnMask(const std::string& Text);
    // The shared line object, refilled from the row's (or header line's) text.
    virtual TCustomLineData* GetLineData(int32_t Row, int32_t cXChar, int32_t LineHeight, int32_t FreeLines, int32_t BodyWidth,
                              bool IsHeader);
    void DrawLine(int32_t Row, TCanvas& Canvas, uint16_t Style, const TRect& Rect, TPaintLineData& PaintData);

    // ---- the column numbering pair
    int32_t VisibleToDataColumn(int32_t Col) const;
    int32_t DataToVisibleColumn(int32_t Col) const;
    // Whether data column i is shown under ColMask.
    bool IsColumnShown(int32_t Col) const;
    // The cells of the masked header line 0: the columns the windows lay out.
    int32_t GetShownColumnCount();

    // ---- notifications of the windows
    void DataChanged();
    void InvalidateTabs();
    void Repaint() { InvalidateTabs(); }
    void ColumnsChanged();
    void RowCountChanged();
    void NotifyRowsChanged(bool Post);
    // Repaints cells in shown columns, as the windows lay them out.
    void NotifyCellChanged(int32_t Col1, int32_t Row1, int32_t Col2, int32_t Row2, bool Erase);
    void SetCursorCells(TPoint Cell, bool Update);
    void RestoreCursors(TPoint Cell, bool Update);
    void SyncCursors();
    void GotoCell(int32_t Row, bool Refresh, bool Focus);
    TTab* ActiveTab();
    void AttachWindow(TTab* Window);
    void DetachWindow(TTab* Window);
    int32_t GetWindowCount() const { return static_cast<int32_t>(FWindows.size()); }
    void AttachView(TTabDataView* View);
    void DetachView(TTabDataView* View);
    int32_t GetViewCount() const { return static_cast<int32_t>(FViews.size()); }

    bool DoInsRow(int32_t Row);
    bool DoDelRow(int32_t Row);
    bool SetCellText(int32_t Row, int32_t Col, const std::string& CellUPCASE, const std::string& Cell);
    uint16_t GetCellStyle(int32_t Row, int32_t Col);
    bool ShowsHeader();
    bool ShowsUnits();
    void EnterCell(int32_t Row, int32_t Col);
    // ---- undo and redo lists (undo on, redo off at creation)
    void ClearUndoList();
    void ClearRedoList();
    TTabUndo* GetUndoList() const { return FUndoList.get(); }
    TTabUndo* GetRedoList() const { return FRedoList.get(); }
    bool GetUndoEnabled() const { return FUndoList != nullptr; }
    void SetUndoEnabled(bool Value);
    bool GetRedoEnabled() const { return FRedoList != nullptr; }
    void SetRedoEnabled(bool Value);

    void LoadFormatSettings(const std::string& TableName, uint8_t Store);
    void PrintPreview(uint8_t Mode, const std::string& SettingsName);
    void ExportToExcel(uint8_t Mode, const std::string& SettingsName);

    bool GetHasViewFormat() const { return FViewFormat != nullptr; }
    void SetHasViewFormat(bool Value);
    TTabViewFormat* GetViewFormat() const { return FViewFormat.get(); }
    void SetViewFormat(std::unique_ptr<TTabViewFormat> Value);
    TCustomItemViewFormat* LinesViewFormat() override;

    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    void SetReadOnly(bool Value);
    bool GetShowheader() const { return FShowheader; }
    void SetShowheader(bool Value);
    bool GetShowUnits() const { return FShowUnits; }
    void SetShowUnits(bool Value);
    bool RowEventRunning() const { return FRowEvent; }

private:
    bool Loading() const;

    std::unique_ptr<TStringList> FHeaderLines, FColFormatTitles, FRowFormatTitles, FRowFormatHints, FColSortTitles,
        FColHints;
    std::unique_ptr<TTabViewFormat> FViewFormat;
    std::unique_ptr<TTabUndo> FUndoList, FRedoList;
    std::vector<TTab*> FWindows;
    std::vector<TTabDataView*> FViews;
    std::string FHint;
    bool FVisible = true;
    bool FShowheader = true;
    bool FShowUnits = true;
    bool FRowEvent = false;
};

class TTabData : public TCustomTabData {
public:
    explicit TTabData(TComponent* AOwner) : TCustomTabData(AOwner) {}

    int32_t GetColumnCount() override { return FColumnCount; }
    int32_t GetDataColumnCount() override { return FColumnCount; }
    // The cells of header line 0.
    void UpdateColumnCount() override;

private:
    int32_t FColumnCount = 0;
};

// ---- routines for owner-draw handlers
int32_t TabStyleToDrawFlags(uint16_t Style);
void GetListItemOrEmpty(int32_t Index, const TStringList* List, std::string& Text);
bool SamePoint(TPoint A, TPoint B);
// Draws a glyph and caption into the cell, inside a margin (half of it at top and bottom).
void DrawTabCellGlyph(TCanvas& Canvas, int32_t Margin, uint32_t Flags, int32_t Alignment, const std::string& Caption,
                      const TBitmap* Bitmap, const TRect& Rect);
// The width of the first Count characters of a text.
int32_t TextWidthOf(TCanvas& DC, const std::string& Text, int32_t Count);
