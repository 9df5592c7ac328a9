#pragma once
// The errors module: the error data of the catalog item being edited, checked through the data's
// own writer, the diagnostics file's data, their lists, the error-level field and the diagnostics
// window.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ErrorWriters.h"
#include "platform/gui/Graphics.h"

class TLinesItem;
class TErrListData;
class TErrorItem;
class TF_ErrListExt;
class TComponent;
class TLinesPrintData;
class TSpeedButton;

class TErrData {
public:
    TErrData() = default;
    virtual ~TErrData();
    TErrData(const TErrData&) = delete;
    TErrData& operator=(const TErrData&) = delete;

    // The entries the lists show: those the own writer collected.
    virtual int Count() const;
    virtual TErrorItem& Items(int Index) const;
    // Rebuilds every list data showing these data.
    void Refresh();
    // Empties the writer and forgets the checked item.
    void Clear();

    bool ShowCheckBox = true;
    bool ShowHelpBtn = true;
    bool ShowUnderline = true;
    bool ShowErrNumber = true;
    // Override the caption and hint of the lists' view format when not empty.
    std::string Caption;
    std::string Hint;

    // Runs Check (the item's data or calculation check) through the own writer, cleared first
    // when asked; the item's error level becomes the highest kind less one (empty when nothing
    // was posted, and also set when the check raises), the item is remembered and the lists
    // refreshed. Answers the highest kind.
    uint8_t CheckItem(TLinesItem* Item, bool ClearFirst, const std::function<void()>& Check);
    TLinesItem* GetItem() const { return FItem; }
    TErrorsWriter& GetWriter() { return FWriter; }
    const TErrorsWriter& GetWriter() const { return FWriter; }
    // Called after every refresh.
    std::function<void()> OnRefresh;

private:
    friend class TErrListData;
    TErrorsWriter FWriter;
    TLinesItem* FItem = nullptr;  // not owned
    std::vector<TErrListData*> FLists;
};

// What the error panel shows: the highest level and its colour; hidden while empty.
struct TErrorLevelField {
    int32_t Value;
    TColor Color = clWindow;
    bool Visible = false;
    TErrorLevelField();
};

class TErrFileData;

class TDM_Errors {
public:
    TDM_Errors();
    ~TDM_Errors();
    TDM_Errors(const TDM_Errors&) = delete;
    TDM_Errors& operator=(const TDM_Errors&) = delete;

    // Points the diagnostics data at the data document's file with the extension ".gre", or
    // reads it again when the name is unchanged.
    void OpenDiagnosticsFile(const std::string& DocumentFileName);

    TErrData ItemErrData;
    // Shows ItemErrData; the checked item shows an entry opened in it.
    std::unique_ptr<TErrListData> ItemErrListData;
    std::unique_ptr<TErrFileData> ErrFileData;
    std::unique_ptr<TErrListData> ErrListData;
    // Prints ErrListData.
    std::unique_ptr<TLinesPrintData> LPD_ErrList;
    TErrorLevelField PF_ErrorLevel;
    // Shows the highest kind less one of ItemErrData's writer, on the kind's colour lightened;
    // empty and hidden when nothing was posted.
    void RefreshErrorLevel();

    // Makes the diagnostics window on first use, ties it to the button (may be nil), selects
    // its first tab and shows it.
    void ShowDiagnosisWindow(TComponent* Owner, TSpeedButton* Button);
    // Frees the diagnostics window (nothing when there is none).
    void FreeDiagnosisWindow();
    TF_ErrListExt* DiagnosisWindow() const { return FDiagnosisWindow; }

private:
    friend class TF_ErrListExt;
    TF_ErrListExt* FDiagnosisWindow = nullptr;
};

// The one errors module of the program.
TDM_Errors& DM_Errors();
