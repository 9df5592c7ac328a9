#pragma once
// The diagnostics list window: the rows of an error list data, each with its tick box, help
// button, number and word-wrapped text.
#include <cstdint>
#include <string>

#include "controls/Basic.h"

class TErrListData;
class TErrorItem;

class TErrList : public TFontWindow {
public:
    // The parts of a row under the mouse.
    enum TRowPart { rpNone = -1, rpText = 0, rpCheckBox = 1, rpHelpBtn = 2 };

    explicit TErrList(TComponent* AOwner);
    ~TErrList() override;

    TErrListData* GetErrListData() const { return FData; }
    void SetErrListData(TErrListData* Data);
    TColor GetColorSelec() const { return FColorSelec; }
    void SetColorSelec(TColor Value);

    void Dispatch(TMessage& Message) override;
    void PaintLines(TCanvas& Canvas) override;

    // Passes a copy of the selected row's entry to the data's OnShowError.
    void OpenEntry();
    // Selects the row, scrolls it into view and fires OnRowEnter while the window has the focus.
    void SelectRow(int Row);
    // The row under a client point (-1: none) and the part of it.
    int RowAt(int Y) const;
    TRowPart PartAt(int Row, int X) const;
    // Client rectangles of a row's tick box and help button (empty when the row shows none).
    TRect CheckBoxRect(int Row) const;
    TRect HelpBtnRect(int Row) const;
    // Top of the row in the client area (rows above the first visible one are above 0).
    int RowTop(int Row) const;
    int FirstVisible() const { return Scroller ? Scroller->YPos : 0; }
    int HotRow() const { return FHotRow; }
    TRowPart HotPart() const { return FHotPart; }
    // The entry last opened.
    static TErrorItem* LastOpenedEntry();

protected:
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void DblClick() override;
    void WMLButtonDown(TMessage&) override {}
    void FocusChanged() override { Invalidate(); }
    void Resize() override;

private:
    friend class TErrListData;
    void DataChanged();
    // Lays out the rows whose height is 0.
    void MeasureRows() const;
    bool ShowsCheckBox(int Row) const;
    bool ShowsHelpBtn(int Row) const;
    int RowHeight(int Row) const;
    void ScrollIntoView(int Row);
    // The last row of a page that starts (step 1) or ends (step -1) at the row.
    int RowsFitting(int From, int Step) const;
    void SetHot(int Row, TRowPart Part);
    void AfterMove();
    // The selected row's index in the program's position line.
    void ShowSelectedInPosLine() const;
    TErrListData* FData = nullptr;
    TColor FColorSelec = clBtnFace;
    int FHotRow = -1;
    TRowPart FHotPart = rpNone;
    std::string FOwnHint;
    bool FOwnHintKept = false;
    TPoint FLastMouse{};
};

class TDM_System;
// The error lists' part of the system module: the record of an error list's switches.
void MakeErrListSystemPart(TDM_System& System);
