#pragma once
// The list of a calculation run's errors: the list data read the errors file in windows of 50
// records, the list window draws each entry as a numbered, word-wrapped paragraph and reports the
// entry under the cursor and the entry to open to its owner.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/Basic16.h"
#include "controls/LinesDataSource.h"
#include "controls/LinesDataSource16.h"
#include "foundation/ErrorItem16.h"

class TErrList16;

// Sender is the list window; its tag tells the owner which list it is.
using TErrorItemEvent = std::function<void(TObject* Sender, TErrorItem16& ErrorItem)>;

// What a key does in an error list: select a row (a page move also scrolls it to the top), open
// the selected entry, go to the next control, the window's default, or nothing.
enum TErrListKeyKind { ekNone, ekSelect, ekSelectPage, ekOpen, ekNextControl, ekDefault };
struct TErrListKeyMove {
    TErrListKeyKind Kind;
    int32_t Target;
};
// The keys of both error lists; Fitting answers the last row of the page from the first visible
// one going down (1) or up (-1).
TErrListKeyMove ErrListKeyMove(uint16_t Key, TShiftState Shift, int32_t Selected, int32_t Last,
                               const std::function<int32_t(int Step)>& Fitting);

// Paging over rows of varying height: the last row from From on, going by Step, before the
// heights pass Height.
int32_t ErrListRowsFitting(int32_t From, int Step, int32_t Count, int Height,
                           const std::function<int(int32_t)>& RowHeight);
// The first visible row that shows Row: Row itself above the window, else the first row of the
// page that ends with it when that is further down.
int32_t ErrListFirstVisibleFor(int32_t Row, int32_t FirstVisible, int Height,
                               const std::function<int(int32_t)>& RowHeight);

// The entry text broken at blanks into pieces of at most charsPerLine characters.
std::vector<std::string> ErrListPrintPieces(const std::string& text, int32_t charsPerLine);

class TErrListData16 : public TLinesDataSource16 {
public:
    // Records held at a time.
    static constexpr int32_t WindowSize = 50;

    explicit TErrListData16(TComponent* AOwner);
    ~TErrListData16() override;

    const std::string& GetFilename() const { return FFilename; }
    // Starts at the first entry and reads the first window again. Without records the list holds
    // one entry: 50664 for a file that is not there, 50811 naming a file that is there but cannot
    // be read as an errors file (another kind, unreadable), 50665 for a whole file without records
    // (and a blank name). A file cut inside a record lists its whole records and then 50811.
    void SetFilename(const std::string& fileName);

    int32_t GetCount() override { return Count; }
    std::string GetLine(int32_t index) override { return EntryText(index); }
    int32_t GetRowPrnLines(int32_t index, int32_t cXChar, int32_t LineHeight, int32_t FreeLines,
                           int32_t BodyWidth) override;

    // The record of entry i, loading the window that holds it; i is clamped to the entries.
    TErrorItem16& Entry(int32_t i);
    // Empty beyond Count. The list window and the print show this text.
    std::string EntryText(int32_t i);
    uint16_t EntryMessage(int32_t i);
    // Measured by the list window; its line height while no window measured it.
    int32_t EntryHeight(int32_t i);
    // "i + 1)".
    static std::string EntryLabel(int32_t i);
    // Characters per print line: the available width in characters less the label and a blank,
    // 80 when no width is known.
    int32_t PrintLineChars(int32_t i, int32_t availableWidth, int32_t charWidth) const;
    // Records in the window now.
    int32_t CachedCount() const { return static_cast<int32_t>(FCache.size()); }

    int32_t Count = 0;
    int32_t Selected = 0;
    int32_t LastPainted = -1;
    int32_t WindowStart = 0;
    int32_t PrintChars = 0;
    bool Dirty = true;
    TErrList16* List = nullptr;
    TErrorItemEvent OnShowError;
    TErrorItemEvent OnRowEnter;

private:
    friend class TErrList16;
    void LoadWindow();
    void SetSynthetic(uint16_t messageId);
    std::string FFilename;
    std::vector<std::unique_ptr<TErrorItem16>> FCache;
};

// A message sent to the list window: the height of the entry in LParam.
constexpr uint32_t ErrListEntryHeightMsg = 1131;

class TErrList16 : public TFontWindow16 {
public:
    explicit TErrList16(TComponent* AOwner);
    ~TErrList16() override;

    TErrListData16* GetErrListData() const { return FData; }
    // Links both ways and recreates the view.
    void SetErrListData(TErrListData16* data);

    void Dispatch(TMessage& Message) override;
    void PaintLines(TCanvas& canvas) override;

    // Fires OnShowError with the selected record.
    void OpenEntry();
    // Selects entry i when it is an entry, scrolls it into view, repaints and fires OnRowEnter.
    void SelectEntry(int32_t i);
    // Measures the cached records' label edges and heights.
    void MeasureEntries();
    // The entry under a client point, -1 below the last.
    int32_t EntryAt(int Y);
    int32_t FirstVisible() const { return Scroller ? Scroller->YPos : 0; }

    TColor ColorSelec = clWindow;

protected:
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DblClick() override;
    void WMLButtonDown(TMessage& Message) override {}
    void FocusChanged() override { Invalidate(); }
    void Resize() override;

private:
    friend class TErrListData16;
    void DataChanged();
    void ScrollIntoView(int32_t i);
    // Entries from the first visible one that fill the client height.
    int32_t EntriesFitting(int32_t from, int step);
    void AfterMove();
    TErrListData16* FData = nullptr;
};

// The adapter that shows the same entries in the newer tables and prints.
class TErrListData16Interface : public TLinesDataSource {
public:
    explicit TErrListData16Interface(TComponent* AOwner) : TLinesDataSource(AOwner) {}
    int32_t GetCount() override;
    // The entry text, at most 32767 characters.
    void GetLineText(int32_t line, std::string& text) override;
    int32_t GetRowPrnLines(int32_t index, int32_t cXChar, int32_t LineHeight, int32_t FreeLines,
                           int32_t BodyWidth) override;
    // The label (red for message ids above 59000) and the print pieces one under the other.
    bool DrawCell(int32_t row, TCanvas& canvas, uint32_t flags, const TRect& rect) override;
    TErrListData16* ErrListData16 = nullptr;
};
