#pragma once
// The diagnostics lists: the entries of the checks or of a diagnostics file, and the visible,
// numbered rows of them filtered by error level.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "calc/DMErrors.h"
#include "controls/LinesDataSource.h"
#include "datafw/JwDB.h"
#include "datafw/ViewFormat.h"
#include "foundation/ErrorWriters.h"

class TCustomLookUp;
class TErrList;
class TObjectStream;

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

class TErrListData;

// A part of the diagnostics list (numbers, legend) shown or not.
class TErrItemVisibilityFormat : public TCustomItemViewVisibilityFormat {
public:
    using TCustomItemViewVisibilityFormat::TCustomItemViewVisibilityFormat;
};

// Which levels a list shows, the look-up naming them and the parts shown. The levels group holds
// one item per level of the look-up (in the look-up's order: help, warning, serious warning,
// fatal error); the stored format keeps the user's choice in those items.
class TErrListViewFormat : public TCustomItemViewVisibilityFormat {
public:
    explicit TErrListViewFormat(TErrListData* AData);
    ~TErrListViewFormat() override;
    TErrListViewFormat(const TErrListViewFormat&) = delete;
    TErrListViewFormat& operator=(const TErrListViewFormat&) = delete;

    uint8_t ErrorLevelsVisiblity = AllMsgLevels;
    // Not owned; the system module's default message levels unless set.
    TCustomLookUp* GetLevelsLookUp() const { return FLevelsLookUp; }
    void SetLevelsLookUp(TCustomLookUp* Value);
    bool NewDataTypeBegin = true;
    std::unique_ptr<TErrItemVisibilityFormat> ErrNumberVisibilityFormat;
    std::unique_ptr<TLabelViewFormat> LevelsViewFormat;
    std::unique_ptr<TErrItemVisibilityFormat> LegendVisibilityFormat;

    // One visibility item per level of the look-up; the group is hidden in the format control
    // when the look-up has none.
    void RebuildLevels();
    int32_t LevelItemCount() const { return static_cast<int32_t>(FLevelItems.size()); }
    TCustomLookUpItemViewVisibilityFormat* LevelItem(int32_t Index) const
    {
        return FLevelItems.at(static_cast<size_t>(Index)).get();
    }
    // The level items follow the level set, or the set follows the items (after loading).
    void LevelsToItems();
    void ItemsToLevels();

    std::string GetCaption() override;
    std::string GetHint() override;

private:
    TErrListData* FData;
    TCustomLookUp* FLevelsLookUp = nullptr;
    std::vector<std::unique_ptr<TCustomLookUpItemViewVisibilityFormat>> FLevelItems;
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
    TCustomItemViewFormat* LinesViewFormat() override { return FViewFormat.get(); }
    // Shows the levels of the set (the view format is made when there is none).
    void SetLevelsVisible(uint8_t Levels);
    // The view format's caption: the data's caption, else 2982; its hint: the data's hint, else 2983.
    std::string ViewFormatCaption() const;
    std::string ViewFormatHint() const;
    // Rows again from the entries, through the view format; selects row 0 and tells the windows.
    void Rebuild();
    // The view format through a stream (the format is made first when there is none).
    void LoadFormat(TObjectStream& S);
    void StoreFormat(TObjectStream& S);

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
