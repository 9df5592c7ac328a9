#pragma once
// The errors module as the catalog modules use it: the error data of the current item, checked
// through the current errors writer, and the error-level display. The least they need; the
// error checking completes the module (its lists and the diagnosis window).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Graphics.h"

class TComponent;
class TControl;
class TCustomForm;
class TLinesItem;

class TErrListData;
class TErrorItem;

class TErrData {
public:
    TErrData() = default;
    virtual ~TErrData();
    TErrData(const TErrData&) = delete;
    TErrData& operator=(const TErrData&) = delete;

    // The entries the lists show.
    virtual int Count() const;
    virtual TErrorItem& Items(int Index) const;
    // Rebuilds every list data showing these data.
    void Refresh();

    bool ShowCheckBox = true;
    bool ShowHelpBtn = true;
    bool ShowUnderline = true;
    bool ShowErrNumber = true;

    // Runs Check (the item's data or calculation check) through the current errors writer,
    // cleared first when asked; the item's error level becomes the writer's highest level, the
    // item is remembered and the error list refreshed. A raising check still refreshes the list.
    void CheckItem(TLinesItem* Item, bool ClearFirst, const std::function<void()>& Check);
    TLinesItem* GetItem() const { return FItem; }
    // Refreshes the error list that shows these data.
    std::function<void()> OnRefresh;

private:
    friend class TErrListData;
    TLinesItem* FItem = nullptr;  // not owned
    std::vector<TErrListData*> FLists;
};

// What the error panel shows: the highest level and its colour.
struct TErrorLevelField {
    uint8_t Value = 0;
    TColor Color = clWindow;
};

class TErrFileData;
class TErrListData;

// Makes the diagnosis window for the owner and the button that opens it, tied to the button
// and on its first tab. The diagnostics window's unit installs its own; until then a plain
// window with the caption "Диагностика" stands in.
using TDiagnosisWindowMaker = std::function<TCustomForm*(TComponent* Owner, TControl* Button)>;
void SetDiagnosisWindowMaker(TDiagnosisWindowMaker Maker);

class TDiagnosisWindowWatch;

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
    std::unique_ptr<TErrFileData> ErrFileData;
    std::unique_ptr<TErrListData> ErrListData;
    TErrorLevelField PF_ErrorLevel;
    // Shows the current errors writer's highest level (red while there are errors).
    void RefreshErrorLevel();

    // Makes the diagnosis window on first use and shows it; a window closed or freed by its
    // owner is made again next time.
    void ShowDiagnosisWindow(TComponent* Owner, TControl* Button);
    // Frees the window (nothing when there is none).
    void FreeDiagnosisWindow();
    TCustomForm* GetDiagnosisWindow() const;

private:
    std::unique_ptr<TDiagnosisWindowWatch> FDiagnosis;
};

// The one errors module of the program.
TDM_Errors& DM_Errors();
