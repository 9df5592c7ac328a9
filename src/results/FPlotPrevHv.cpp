#include "results/FPlotPrevHv.h"

#include <algorithm>

#include "controls/DMPopupMenus.h"
#include "results/ResultsShellServices.h"
#include "datafw/JwTabsClassic.h"
#include "drawing16/VectPicture16.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "platform/gui/Controls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "printing/PrintPrev.h"
#include "printing/VectPlotData16.h"
#include "results/DMHv16_32Server.h"

TVectPicture16* SelectedPlotPicture = nullptr;

namespace {

constexpr int PlotSeparatorWidth = 6;
// Picture texts of the tabs: the picture's name as the tabs show it.
constexpr uint32_t PlotTabTextOptions = 3;
// A picture's name without its kind letter.
std::string ShownPictureText(const std::string& text) { return text.size() > 1 ? text.substr(1) : std::string(); }

std::vector<TF_PlotPrevHv*>& OpenPlotPreviews()
{
    static std::vector<TF_PlotPrevHv*> windows;
    return windows;
}

// The older engine's plot data of the chain that begins with First.
std::vector<TVectPicturesPlotData16*> Chain(TVectPicturesPlotData16* first)
{
    std::vector<TVectPicturesPlotData16*> chain;
    for (TCustomPicturePlotData* d : TPlotPrevPane::Chain(first))
        if (auto* older = dynamic_cast<TVectPicturesPlotData16*>(d))
            chain.push_back(older);
        else
            break;
    return chain;
}

}  // namespace

const std::vector<TF_PlotPrevHv*>& PlotPreviewWindows() { return OpenPlotPreviews(); }

TF_PlotPrevHv::TF_PlotPrevHv(TComponent* AOwner)
    : TForm(AOwner),
      Pane(this, "TS_PlotData", alRight, [this](int tab) { SelectPlotDataTab(tab); },
           [this](int tab) { SelectPictureTab(tab); }),
      PlotPrev(Pane.PlotPrev), P_Tabs(Pane.P_Tabs), TS_Pictures(Pane.TS_Pictures), TS_PlotData(Pane.TS_PlotDatas)
{
    SetName("F_PlotPrevHv");
    SetCaption("Предварительный просмотр рисунка");
    Tag = 1016;
    HelpContext = 2001;
    KeyPreview = true;
    SetClientSize(640, 480);
    if (Application && Application->MainForm && AOwner == Application->MainForm) SetFormStyle(fsMDIChild);
    SetWindowState(wsMaximized);

    St_NoPictures = new TLabel(this);
    St_NoPictures->SetName("St_NoPictures");
    St_NoPictures->SetParent(this);
    St_NoPictures->SetCaption("Brak rysunkуw");

    P_TabsSeparator = TPlotPrevPane::NewPanel(this, P_Tabs, "P_TabsSeparator", alRight);
    P_TabsSeparator->SetWidth(PlotSeparatorWidth);

    if (DM_dxBarPopUpMenus) PlotPrev->SetPopupMenu(DM_dxBarPopUpMenus->PMC_PlotPrev);
    PlotPrev->SetScale(97);

    OpenPlotPreviews().push_back(this);
    UpdateComponetsBounds();
}

TF_PlotPrevHv::~TF_PlotPrevHv()
{
    auto& list = OpenPlotPreviews();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    PlotPrev->SetPlotData(nullptr);
    DM_Hv16_32Server().PlotPreviewClosed(this);
}

void TF_PlotPrevHv::UpdateComponetsBounds()
{
    if (TS_PlotData->GetVisible()) {
        const int need = TS_PlotData->TotalTabsWidth() + 2 * TS_PlotData->GetMargin() + 8;
        TS_PlotData->SetWidth(std::min(need, ClientWidth() * 3 / 4));
    }
    St_NoPictures->SetBounds((ClientWidth() - St_NoPictures->GetWidth()) / 2,
                             (ClientHeight() - St_NoPictures->GetHeight()) / 2, St_NoPictures->GetWidth(),
                             St_NoPictures->GetHeight());
}

void TF_PlotPrevHv::Resize()
{
    TForm::Resize();
    if (St_NoPictures) UpdateComponetsBounds();
}

void TF_PlotPrevHv::SetPlotData(TVectPicturesPlotData16* Value)
{
    if (Value == FFirstPlotData) return;
    PlotPrev->SetPlotData(nullptr);
    Pane.Filling = true;
    FFirstPlotData = Value;
    const std::vector<TVectPicturesPlotData16*> chain = Chain(Value);
    // A single plot data has no data tab.
    std::vector<TCustomPicturePlotData*> tabs;
    if (chain.size() > 1) tabs.assign(chain.begin(), chain.end());
    Pane.FillPlotDataTabs(tabs, [](TCustomPicturePlotData& d) { return d.Caption + "|" + GetLongHint(d.Hint); });
    int select = -1;
    for (size_t i = 0; i < chain.size(); ++i) {
        TVectPicturesPlotData16* d = chain[i];
        if (chain.size() > 1) d->SetPictureIndex(0);
        if (select < 0 && SelectedPlotPicture && d->IndexOfPicture(SelectedPlotPicture) >= 0) select = static_cast<int>(i);
    }
    if (select < 0) {
        SelectedPlotPicture = nullptr;
        select = 0;
    }
    if (chain.size() > 1) TS_PlotData->SetTabIndex(select);
    FPlotData = chain.empty() ? nullptr : chain[static_cast<size_t>(select)];
    Pane.Filling = false;
    PaintTabColours();
    FillPictures();
    UpdateComponetsBounds();
}

void TF_PlotPrevHv::PaintTabColours()
{
    Pane.PaintTabColours(FPlotData && FPlotData->GetPictureCount() > 0 && FPlotData->Picture(0)->ResultsPicture);
    P_TabsSeparator->SetColor(Pane.TabsColour());
}

void TF_PlotPrevHv::FillPictures()
{
    Pane.Filling = true;
    TS_Pictures->Clear();
    const int count = FPlotData ? FPlotData->GetPictureCount() : 0;
    PlotPrev->SetVisible(count > 0);
    St_NoPictures->SetVisible(count == 0);
    if (count == 0) {
        Pane.UpdateTabsVisible();
        P_TabsSeparator->SetVisible(TS_PlotData->GetVisible());
        PlotPrev->SetPlotData(nullptr);
        Pane.Filling = false;
        return;
    }
    for (int i = 0; i < count; ++i) {
        const TVectPicture16* p = FPlotData->Picture(i);
        const std::string hint = p->NameStr.empty() ? std::string() : p->NameStr.substr(1);
        TTabItem* tab = TS_Pictures->GetTabs()->AddTab(ShownPictureText(FPlotData->GetPictureText(i, PlotTabTextOptions)));
        tab->SetLongHint(hint);
        tab->SetImageIndex(!p->NameStr.empty() && p->NameStr[0] == 'K' ? 1 : 0);
    }
    int shown = FPlotData->GetPictureIndex();
    if (shown <= 0 || shown >= count) {
        const int engine = ProjectDocument ? FPlotData->IndexOfPicture(ProjectDocument->CurrentPicture) : -1;
        shown = engine >= 0 ? engine : 0;
    }
    FPlotData->SetPictureIndex(shown);
    PlotPrev->SetPlotData(FPlotData);
    TS_Pictures->SetTabIndex(shown);
    Pane.UpdateTabsVisible();
    P_TabsSeparator->SetVisible(TS_PlotData->GetVisible());
    Pane.Filling = false;
}

void TF_PlotPrevHv::SelectPictureTab(int Index)
{
    if (!FPlotData || !FPlotData->Picture(Index)) return;
    FPlotData->SetPictureIndex(Index);
    SelectedPlotPicture = FPlotData->Picture(Index);
    if (TS_Pictures->GetTabIndex() != Index) Pane.SetTabQuietly(TS_Pictures, Index);
}

void TF_PlotPrevHv::SelectPlotDataTab(int Index)
{
    const std::vector<TVectPicturesPlotData16*> chain = Chain(FFirstPlotData);
    if (Index < 0 || Index >= static_cast<int>(chain.size())) return;
    FPlotData = chain[static_cast<size_t>(Index)];
    PaintTabColours();
    FillPictures();
}

void TF_PlotPrevHv::RefreshPreview()
{
    ResultsShellServices().LoadShownResults();
    const int remembered = TS_Pictures->GetTabIndex();
    FillPictures();
    if (FPlotData && remembered >= 0 && remembered < FPlotData->GetPictureCount())
        SelectPictureTab(remembered);
    else if (FPlotData && FPlotData->GetPictureCount() > 0)
        SelectPictureTab(0);
}

void TF_PlotPrevHv::DoShow()
{
    TForm::DoShow();
    PlotPrev->PictureChanged();
}

void TF_PlotPrevHv::DoClose(TCloseAction& Action)
{
    TForm::DoClose(Action);
    Action = caFree;
}
