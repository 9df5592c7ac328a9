#pragma once
// The diagnostics lists: the entries of the checks or of a diagnostics file, and the visible,
// numbered rows of them filtered by error level.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "calc/DMErrors.h"
#include "calc/ErrorWriters.h"
#include "controls/LinesDataSource.h"
#include "datafw/JwDB.h"

class TErrList;

// The error levels (msglHelp .. msglFatalError) as bits of a level set.
constexpr uint8_t AllMsgLevels = 0x0F;

// Entry flags.
constexpr uint16_t ErrFlagTicked = 2;
constexpr uint16_t ErrFlagNumbered = 4;
constexpr uint16_t ErrFlagCheckBox = 8;

// Entries that are listed but are no errors: "no errors found", "no errors file", "no import errors".
bool IsPlaceholderEntry(const TErrorItem& Item);
// The error level of an entry (msglHelp .. msglFatalError).
uint8_t ErrorLevelOfEntry(const TErrorItem& Item);
// The background of the error-level field: the kind's colour with each channel raised by 150
// (by 50 for $FF93FF), at most 255.
TColor ErrorLevelFieldColor(uint8_t Kind);

// The entries of a diagnostics file; placeholder 2776 when it cannot be read to its end, 2777
// when it holds none.
class TErrFileData : public TErrData {
public:
    TErrFileData() { Caption = "!BDiagnostyka"; }
    void SetFilename(const std::string& fileName);
    const std::string& GetFilename() const { return FFilename; }
    int Count() const override { return static_cast<int>(FItems.size()); }
    TErrorItem& Items(int Index) const override { return *FItems.at(static_cast<size_t>(Index)); }

private:
    std::string FFilename;
    std::vector<std::unique_ptr<TErrorItem>> FItems;
};

// One visible row.
struct TErrorItemLink {
    TErrorItem* Item = nullptr;
    int32_t Height = 0;
    int32_t TextLeft = 0;
    // Running number; 0 for an entry that is not numbered.
    int32_t Number = 0;
};

// Which levels a list shows.
struct TErrListViewFormat {
    uint8_t ErrorLevelsVisiblity = AllMsgLevels;
};

using TErrorItemRowEvent = std::function<void(TObject* Sender, TErrorItem& ErrorItem)>;

class TErrListData : public TLinesDataSource {
public:
    explicit TErrListData(TErrData* Data = nullptr);
    ~TErrListData() override;
    TErrListData(const TErrListData&) = delete;
    TErrListData& operator=(const TErrListData&) = delete;

    TErrData* GetErrData() const { return FErrData; }
    void SetErrData(TErrData* Data);
    bool GetHasViewFormat() const { return FViewFormat != nullptr; }
    void SetHasViewFormat(bool On);
    TErrListViewFormat* ViewFormat() const { return FViewFormat.get(); }
    // Shows the levels of the set (the view format is made when there is none).
    void SetLevelsVisible(uint8_t Levels);
    // The view format's caption: the data's caption, else 2982; its hint: the data's hint, else 2983.
    std::string ViewFormatCaption() const;
    std::string ViewFormatHint() const;
    // Rows again from the entries, through the view format; selects row 0 and tells the windows.
    void Rebuild();

    int RowCount() const { return static_cast<int>(Rows.size()); }
    // There are rows and the first is no placeholder.
    bool GetCanShowError() const;
    // Entries with levels are there but the view format hides them all: message 3066 shows.
    bool AllHidden() const { return LevelsPresent != 0 && Rows.empty(); }
    // Toggles the row's ticked-off flag when it has a tick box, and gives the rows after it of
    // deeper indent the same state.
    void ToggleTick(int Row);
    // The window showing these rows that has the focus, else the last one registered.
    TErrList* GetLastFocusedErrList() const;
    // Opens the selected row in that window.
    void ShowError();
    // "n) " and the entry's text; the entry's text alone when it is not numbered.
    std::string RowText(int Row) const;

    int32_t GetCount() override { return RowCount(); }
    void GetLineText(int32_t line, std::string& text) override;
    // The pieces of the row text broken into lines of the body's width (80 characters without one).
    int32_t GetRowPrnLines(int32_t index, int32_t cXChar, int32_t LineHeight, int32_t FreeLines,
                           int32_t BodyWidth) override;

    std::vector<TErrorItemLink> Rows;
    uint8_t LevelsPresent = 0;
    uint8_t LevelsShown = 0;
    int Selected = 0;
    TErrorItemRowEvent OnShowError;
    TErrorItemRowEvent OnRowEnter;
    // Runs after every rebuild (the level tool bar follows it).
    std::function<void()> OnRebuilt;

private:
    friend class TErrData;
    friend class TErrList;
    TErrData* FErrData = nullptr;
    std::unique_ptr<TErrListViewFormat> FViewFormat;
    std::vector<TErrList*> FWindows;
};
