#pragma once
// The results drawings window: the pictures of the last calculation in the two-pane frame, with
// the result tables and the error list beside them. A viewer: drawing tools are refused.
#include <cstdint>

#include "app/DrawingsFrame.h"

class TGraphObject16;
class TJwTabSetExt;
class TTab16;

constexpr int ResultDrawingsTag = 1002;

class TF_WynikiRozw : public TDrawingsFrame {
public:
    explicit TF_WynikiRozw(TComponent* AOwner);
    ~TF_WynikiRozw() override;

    std::vector<TVectPicture16*> PictureList() const override;
    // After a new calculation: both panes on the new pictures, each keeping its tab while the
    // new results have it.
    void ReloadResultPictures();
    void SyncGridButtons();
    static uint8_t FocusKindOfTab(int tab);
    // A press with a drawing tool is refused (52022) and the tool goes back to the pointer;
    // true when the press may go on.
    bool PaneMouseDownAllowed();
    // An object chosen on a result picture: the tab of its table, with the table's cursor on the
    // object's line where the table lists it.
    void ResultObjectSelected(int32_t tab, TGraphObject16& obj);

    // The one read-only table of the tables pane, bound to the result table of the tab shown.
    TTab16* Tab_All = nullptr;

protected:
    void SetActiveDrawWnd(TDrawWnd16* wnd) override;
    uint8_t TableFocusKind(int tab) const override { return FocusKindOfTab(tab); }
    TTab16* TableOfTab(int tab) override;
    // Leaving a result pane changes no companion.
    void ExitPane(TDrawingPane&) override {}
    bool RememberPictureBeforeChange() const override { return false; }
};

extern TF_WynikiRozw* F_WynikiRozw;
extern TSplitterShares WynikiRozwShares;
