#pragma once
// The errors module as the catalog modules use it: the error data of the current item, checked
// through the current errors writer, and the error-level display. The least they need; the
// error checking completes the module (its lists and the diagnosis window).
#include <cstdint>
#include <functional>

#include "platform/gui/Graphics.h"

class TLinesItem;

class TErrData {
public:
    // Runs Check (the item's data or calculation check) through the current errors writer,
    // cleared first when asked; the item's error level becomes the writer's highest level, the
    // item is remembered and the error list refreshed. A raising check still refreshes the list.
    void CheckItem(TLinesItem* Item, bool ClearFirst, const std::function<void()>& Check);
    TLinesItem* GetItem() const { return FItem; }
    // Refreshes the error list that shows these data.
    std::function<void()> OnRefresh;

private:
    TLinesItem* FItem = nullptr;  // not owned
};

// What the error panel shows: the highest level and its colour.
struct TErrorLevelField {
    uint8_t Value = 0;
    TColor Color = clWindow;
};

class TDM_Errors {
public:
    TErrData ItemErrData;
    TErrorLevelField PF_ErrorLevel;
    // Shows the current errors writer's highest level (red while there are errors).
    void RefreshErrorLevel();
};

// The one errors module of the program.
TDM_Errors& DM_Errors();
