#pragma once
// The extended tab set: chamfered tabs standing on the bottom edge or hanging from the top one,
// hot colours for the tab under the mouse, and two drawn arrow buttons that repeat while held.
// Also the store that keeps a user's tab arrangement between runs.
#include <memory>
#include <string>

#include "datafw/JwTabs.h"
#include "platform/gui/Notebooks.h"

using TJwTabPosition = TTabPosition; // tpTop or tpBottom

class TCustomJwTabSetExt : public TCustomJwTabSet0 {
public:
    explicit TCustomJwTabSetExt(TComponent* AOwner);
    ~TCustomJwTabSetExt() override;
    void Dispatch(TMessage& Message) override;

    bool GetHotUnderline() const { return FHotUnderline; }
    void SetHotUnderline(bool v);
    TColor HotUnselectedColor = clWindow;
    TColor HotSelectedColor = clBtnFace;
    TColor HotTextColor = clBlack;
    TJwTabPosition GetTabPosition() const { return FTabPosition; }
    void SetTabPosition(TJwTabPosition v);
    // 0 stands for TabHeight.
    int GetSelTabHeight() const { return FSelTabHeight == 0 ? GetTabHeight() : FSelTabHeight; }
    int StoredSelTabHeight() const { return FSelTabHeight; }
    void SetSelTabHeight(int v);
    bool ArrowsShown() const { return FArrowsShown; }
    int HotTab() const { return FHotTab; }
    bool LeftArrowHot() const { return FLeftHot; }
    bool RightArrowHot() const { return FRightHot; }
    bool Repeating() const;

    void ScrollLeft() override;
    void ScrollRight() override;

    // The user's arrangement of the tabs under a key of a settings store.
    static void SaveLayout(TCustomJwTabSet0* TabSet, const std::string& Key, uint8_t Store);
    static void LoadLayout(TCustomJwTabSet0* TabSet, const std::string& Key, uint8_t Store);

protected:
    void MakeSelectedVisible() override;
    int EntryAtPoint(int X, int Y) override;
    TRect GetEntryRect(int Position) override;
    int DropTargetAt(int X, int Y) override;
    void DrawDropMarker(TCanvas& Canvas) override;
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    void DrawTab(TCanvas& c, TRect R, int Position);
    void DrawArrows(TCanvas& c);
    TRect ArrowRect(bool Right) const;
    // 0 none, 1 left, 2 right.
    int ArrowAt(int X, int Y) const;
    bool CanScrollLeft();
    bool CanScrollRight();
    bool HotLookDiffers() const;
    void SetHotTab(int v);
    void SetArrowHot(bool Left, bool Right);
    void StopRepeat();
    void RepeatTick(TObject*);
    int LayoutForArrows();

    bool FArrowsShown = false;
    bool FHotUnderline = false;
    TJwTabPosition FTabPosition = tpBottom;
    bool FLeftHot = false;
    bool FRightHot = false;
    int FPressedArrow = 0;
    int FHotTab = -1;
    int FSelTabHeight = 0;
    std::unique_ptr<TTimer> FRepeatTimer;
};

class TJwTabSetExt : public TCustomJwTabSetExt {
public:
    using TCustomJwTabSetExt::TCustomJwTabSetExt;
};
