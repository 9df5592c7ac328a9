#pragma once
// The data drawings window: the designer draws and edits the installation pictures in two panes,
// with the data tables beside them. It is also the factory of every new drawing object.
#include <array>
#include <cstdint>
#include <string>

#include "app/DrawingsFrame.h"

class TGraphObject16;
class THvVectPicture;
class TLayer16;
class TErrorItem16;
class TSpeedButton;
class TTab16;
struct TToolBarSelections;

constexpr int DataDrawingsTag = 1001;

// The object a drawing tool (mode) creates at the point, already snapped, with its layer; nil for
// a tool that creates none, a refused zero level mark, or an object the picture may not hold
// (reported with an error box).
void CreateNewDrawingObject(THvVectPicture& picture, int32_t mode, int32_t X, int32_t Y, int32_t tolerance,
                            const TToolBarSelections& sel, const std::string& currentLayerName, TLayer16*& layer,
                            TGraphObject16*& obj);

// The drawing tool back to the pointer, on the main window's tool bar too.
void ResetToSelectTool();
// Only the drawing engine's tool values of the pointer.
void SetPointerToolValues();

class TF_DaneRozw : public TDrawingsFrame {
public:
    explicit TF_DaneRozw(TComponent* AOwner);
    ~TF_DaneRozw() override;

    // The drawing switches of each pane.
    struct TSwitches {
        TSpeedButton* SB_SelCross = nullptr;
        TSpeedButton* SB_Orto = nullptr;
        TSpeedButton* SB_AutoConn = nullptr;
        TSpeedButton* SB_Snap = nullptr;
    };
    TSwitches SwL, SwR;
    std::vector<TVectPicture16*> PictureList() const override;
    void RefreshPictureTabs();
    void SyncToggleButtons();
    THvVectPicture* GetActivePicture() const;
    // The focus kind of a table tab.
    static uint8_t FocusKindOfTab(int tab);
    void GetNewGraphObject(TObject* Sender, int32_t mode, int32_t X, int32_t Y, TLayer16*& layer,
                           TGraphObject16*& obj);
    void PaneKeyDown(TDrawingPane& pane, uint16_t& Key, TShiftState Shift);
    // Shows and selects the object of an error entry in the right pane; 52055 when no picture
    // holds it any more. True when it was found.
    bool ShowErrorObject(const TErrorItem16& item);
    // With the tables pane shown, the older table of the object kind shows the object's line.
    void ShowErrorObjectLine(uint8_t kind, TGraphObject16* obj);

    // The older tables by tab (nil for the tabs of the newer tables and the error list).
    std::array<TTab16*, 15> TablesByTab{};

protected:
    void SetActiveDrawWnd(TDrawWnd16* wnd) override;
    uint8_t TableFocusKind(int tab) const override { return FocusKindOfTab(tab); }
    bool EditsPictures() const override { return true; }
    TTab16* TableOfTab(int tab) override;

private:
    void BuildTables();
    void BuildSwitches(TDrawingPane& pane, TSwitches& sw, const std::string& suffix);
    void SnapClicked(TDrawingPane& pane, TSwitches& sw);
    void ConnectionClicked(TSwitches& sw);
};

// The open data drawings window (nil when none).
extern TF_DaneRozw* F_DaneRozw;
// The splitter proportions of the data drawings window for the rest of the run.
extern TSplitterShares DaneRozwShares;
