/*
 * Shows a modal preview of drawings about to be plotted, with a button bar, a strip of tabs for
 * the linked plot data and a strip for the pictures of the chosen one. Picking a data tab refills
 * the picture tabs and selects the first picture; picking a picture tab turns its place into an
 * index over the whole chain, sets it in the first plot data and refreshes the preview. The
 * Filling flag, shared by the pane and the form, keeps tab changes made by code from running these
 * steps again. Layout settings are loaded when the form is built and saved when it closes.
 */
#include "printing/FPlotPrev.h"

#include <algorithm>

#include "foundation/DialogControls.h"
#include "datafw/JwTabsClassic.h"
#include "datafw/JwDB.h"
#include "drawing16/VectPicture16.h"
#include "foundation/Settings.h"
#include "graph/DrawToolState.h"
#include "printing/PlotLayoutRecord.h"
#include "graph/VectPicture.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/StrTables.h"
#include "printing/PicturePlotData.h"
#include "printing/PrintPrev.h"
#include "printing/VectPicturesPlotData.h"

namespace {
constexpr uint32_t PreviewTabTextOptions = 3;
constexpr int PlotPrevTabsHeight = 24;
constexpr int PlotPrevDataTabsWidth = 220;
}  // namespace

// Builds the tab panel and the preview directly on the form, which owns the controls, so the pane
// deletes none of them. The left or right place of the data tabs comes from the caller, while the
// picture tabs take the rest of the strip.
TPlotPrevPane::TPlotPrevPane(TCustomForm* Form, const std::string& DataTabsName, TAlign DataTabsAlign,
                             std::function<void(int Tab)> DataTabChosen, std::function<void(int Tab)> PictureTabChosen)
{
    P_Tabs = NewPanel(Form, Form, "P_Tabs", alBottom);
    P_Tabs->SetHeight(PlotPrevTabsHeight);
    auto tabs = [&](const std::string& Name, TAlign Align, std::function<void(int Tab)> Chosen) {
        auto* t = new TJwTabSet(Form);
        t->SetName(Name);
        t->SetParent(P_Tabs);
        t->SetAlign(Align);
        // Filling is tested when the change arrives, not when the handler is set, so one handler
        // serves both user clicks and silent updates. The callback is moved into the handler
        // because it has to outlive this constructor.
        t->OnChange = [this, chosen = std::move(Chosen)](TObject*, int tab) {
            if (!Filling && chosen) chosen(tab);
        };
        return t;
    };
    TS_PlotDatas = tabs(DataTabsName, DataTabsAlign, std::move(DataTabChosen));
    TS_PlotDatas->SetWidth(PlotPrevDataTabsWidth);
    TS_Pictures = tabs("TS_Pictures", alClient, std::move(PictureTabChosen));

    PlotPrev = new TPlotPrev(Form);
    PlotPrev->SetName("PlotPrev");
    PlotPrev->SetParent(Form);
    PlotPrev->SetAlign(alClient);
}

TPanel* TPlotPrevPane::NewPanel(TComponent* Owner, TWinControl* Parent, const std::string& Name, TAlign Align)
{
    auto* p = new TPanel(Owner);
    p->SetName(Name);
    p->SetParent(Parent);
    p->SetCaption({});
    p->SetBevelOuter(bvNone);
    p->SetAlign(Align);
    return p;
}

// Moves the selection without running the callback. The former flag value is put back instead of
// false, so a call made inside a larger fill does not end that fill early.
void TPlotPrevPane::SetTabQuietly(TJwTabSet* Tabs, int Index)
{
    const bool filling = Filling;
    Filling = true;
    Tabs->SetTabIndex(Index);
    Filling = filling;
}

// Collects the linked plot data in order, starting with First. The search through those already
// taken ends the walk when links form a ring: A to B and back to A gives A, B. A null First gives
// an empty list.
std::vector<TCustomPicturePlotData*> TPlotPrevPane::Chain(TCustomPicturePlotData* First)
{
    std::vector<TCustomPicturePlotData*> chain;
    for (TCustomPicturePlotData* d = First; d && std::find(chain.begin(), chain.end(), d) == chain.end();
         d = d->GetNextPicturePlotData())
        chain.push_back(d);
    return chain;
}

void TPlotPrevPane::FillPlotDataTabs(const std::vector<TCustomPicturePlotData*>& Chain,
                                     const std::function<std::string(TCustomPicturePlotData& Data)>& Text)
{
    const bool filling = Filling;
    Filling = true;
    TS_PlotDatas->GetTabs()->Clear();
    for (TCustomPicturePlotData* d : Chain) TS_PlotDatas->GetTabs()->Add(Text(*d));
    Filling = filling;
}

// A strip is worth showing only when it offers a choice, but several plot data also bring up the
// picture strip, even for a single picture. One data with one picture hides the whole panel; two
// data with one picture each show both strips.
void TPlotPrevPane::UpdateTabsVisible()
{
    const bool datas = TS_PlotDatas->GetTabs()->GetCount() > 1;
    const bool pictures = datas || TS_Pictures->GetTabs()->GetCount() > 1;
    TS_PlotDatas->SetVisible(datas);
    TS_Pictures->SetVisible(pictures);
    P_Tabs->SetVisible(pictures);
}

// The two colours trade places: for a results drawing the strips take PlotDataTabColor and the
// unselected data tabs clBtnFace, otherwise the reverse, so unselected data tabs stand out from
// their background in both cases.
void TPlotPrevPane::PaintTabColours(bool ResultsDrawing)
{
    FTabsColour = ResultsDrawing ? PlotDataTabColor : clBtnFace;
    TS_Pictures->SetBackgroundColor(FTabsColour);
    TS_PlotDatas->SetBackgroundColor(FTabsColour);
    TS_PlotDatas->SetUnselectedColor(ResultsDrawing ? clBtnFace : PlotDataTabColor);
}

TF_CustomPlotPrev::TF_CustomPlotPrev(TComponent* AOwner, TCustomPicturePlotData* Data, TPictureLayOut* KeptLayOut)
    : TdxBar_Form(AOwner),
      Pane(this, "TS_PlotDatas", alLeft, [this](int tab) { SelectPlotDataTab(tab); },
           [this](int tab) { SelectPictureTab(tab); }),
      P_Tabs(Pane.P_Tabs), TS_PlotDatas(Pane.TS_PlotDatas), TS_Pictures(Pane.TS_Pictures), PlotPrev(Pane.PlotPrev),
      FData(Data), FSelected(Data), FKept(KeptLayOut)
{
    SetName("F_CustomPlotPrev");
    SetCaption("Podgląd plotowania rysunku");
    HelpContext = 62051;
    SetPosition(poScreenCenter);
    SetClientSize(720, 560);
    // Comes after the default position and size, so that a restored placement is not overwritten
    // by them.
    RestoreFormPosition(this, ssUserEdition);

    P_Bar = new TPanel(this);
    P_Bar->SetParent(this);
    P_Bar->SetAlign(alTop);
    P_Bar->SetHeight(32);
    P_Bar->SetCaption({});
    int x = 4;
    auto button = [&](const std::string& caption, const std::string& hint, int width) {
        auto* b = PutControl<TButton>(this, P_Bar, x, 4, width, 24, caption);
        b->Hint = hint;
        b->SetShowHint(true);
        x += width + 4;
        return b;
    };
    M_PlotFormat = button("Format plotowania", "Format plotowania|Określa układ i skalę plotowanego rysunku.", 120);
    M_PrintPrevPrint = button("&Plotuj ...", "Plotuj|Plotuje rysunek na ploterze lub drukarce.", 80);
    B_ZoomIn = button("+", {}, 28);
    B_ZoomOut = button("-", {}, 28);
    B_ZoomAll = button("100%", {}, 44);
    B_Repaint = button("↻", {}, 28);
    B_ShowPagination = button("#", {}, 28);
    B_ShowPageNumbers = button("1..", {}, 36);
    M_Close = button("Zamknij", "Zamknij|Zamyka okno podglądu plotowania.", 80);

    M_PlotFormat->OnClick = [this](TObject*) {
        if (FData) FData->PlotFormat();
    };
    M_PrintPrevPrint->OnClick = [this](TObject*) {
        if (FData) FData->Plot();
        PlotPrev->PictureChanged();
    };
    M_Close->OnClick = [this](TObject*) { Close(); };
    B_ZoomIn->OnClick = [this](TObject*) { PlotPrev->ZoomIn(); };
    B_ZoomOut->OnClick = [this](TObject*) { PlotPrev->ZoomOut(); };
    B_ZoomAll->OnClick = [this](TObject*) { PlotPrev->ZoomReset(); };
    B_Repaint->OnClick = [this](TObject*) { PlotPrev->PictureChanged(); };
    // Flips one flag of the layout, named by a member pointer, so both buttons share the code. It
    // works on the selected data's layout, or the first data's when none is selected, and does
    // nothing without a layout. The handlers below hold copies of this lambda, since the local one
    // ends with the constructor.
    auto toggle = [this](bool TPictureLayOut::*flag) {
        TCustomPicturePlotData* d = FSelected ? FSelected : FData;
        if (!d || !d->GetPictureLayOut()) return;
        d->GetPictureLayOut()->*flag = !(d->GetPictureLayOut()->*flag);
        PlotPrev->Repaint();
    };
    B_ShowPagination->OnClick = [toggle](TObject*) { toggle(&TPictureLayOut::ShowPagenation); };
    B_ShowPageNumbers->OnClick = [toggle](TObject*) { toggle(&TPictureLayOut::ShowPageNumbers); };

    // The plotting layout as the last preview window left it: what the record does not keep
    // (and what earlier versions kept) first, then the drawing module's plot record (linked to
    // it for the while), whose values win.
    if (FKept) FKept->LoadPlotSettings(LayOutSection);
    if (TJwDBRecord* record = FKept ? PlotLayoutRecord() : nullptr) record->LoadFromRegistryFor(FKept, LayOutSection, 1);
}

// Detaches the preview from the plot data before the controls are destroyed; the form does not own
// that data.
TF_CustomPlotPrev::~TF_CustomPlotPrev() { PlotPrev->SetPlotData(nullptr); }

// Fills the tabs and selects the first data before the base class shows the form. The selection is
// made directly, so the tab index is then set quietly to avoid doing the same work twice.
void TF_CustomPlotPrev::DoShow()
{
    const std::vector<TCustomPicturePlotData*> chain = TPlotPrevPane::Chain(FData);
    Pane.FillPlotDataTabs(chain, [](TCustomPicturePlotData& d) { return d.GetName().empty() ? d.Caption : d.GetName(); });
    PlotPrev->SetPlotData(FData);
    SelectPlotDataTab(0);
    if (!chain.empty()) Pane.SetTabQuietly(TS_PlotDatas, 0);
    TdxBar_Form::DoShow();
}

void TF_CustomPlotPrev::SelectPlotDataTab(int Tab)
{
    const std::vector<TCustomPicturePlotData*> chain = TPlotPrevPane::Chain(FData);
    // A tab outside the range goes to the nearest end: with two plot data, -1 gives the first and
    // 5 the second. An empty chain gives null, which leaves the picture tabs empty.
    TCustomPicturePlotData* d = chain.empty() ? nullptr : chain[static_cast<size_t>(std::clamp(Tab, 0, static_cast<int>(chain.size()) - 1))];
    FSelected = d;
    // Clearing, adding and selecting tabs below can report changes; the flag holds them back, and
    // the picture is selected once, after the strip is complete.
    Pane.Filling = true;
    TS_Pictures->GetTabs()->Clear();
    const int32_t count = d ? d->GetPictureCount() : 0;
    for (int32_t j = 0; j < count; ++j) {
        TTabItem* tab = TS_Pictures->GetTabs()->AddTab(d->GetPictureText(j, PreviewTabTextOptions));
        // A drawing of the vector engine shows the glyph of its kind.
        if (const auto* vector = dynamic_cast<const TVectPicture*>(d->GetPicture(j)))
            if (const TBitmap* glyph = vector->GetPictureTypeBitmap()) tab->SetGlyph(glyph);
    }
    if (count > 0) TS_Pictures->SetTabIndex(0);
    Pane.Filling = false;
    Pane.UpdateTabsVisible();
    SelectPictureTab(0);
    if (PlotPrev->CanFocus()) PlotPrev->SetFocus();
}

void TF_CustomPlotPrev::SelectPictureTab(int Tab)
{
    if (!FData || !FSelected) return;
    int32_t before = 0;
    // Counts the pictures of all plot data ahead of the selected one, as the first data numbers
    // pictures across the chain. With 3 pictures in the first data and 2 in the second, tab 1 of
    // the second is index 3 + 1 = 4. A tab of -1 counts as 0.
    for (TCustomPicturePlotData* d = FData; d && d != FSelected; d = d->GetNextPicturePlotData())
        before += d->GetPictureCount();
    FData->SetPictureIndex(before + std::max(Tab, 0));
    TComponent* picture = FData->GetPicture(FData->GetPictureIndex());
    auto* vector = dynamic_cast<TVectPicture*>(picture);
    const auto* older = dynamic_cast<const TVectPicture16*>(picture);
    Pane.PaintTabColours((vector && vector->IsForResults()) || (older && older->ResultsPicture));
    // The drawing shown is the one the engine's commands (plotting it among them) now work on.
    if (vector) EngineCurrentPicture = vector;
    PlotPrev->PictureChanged();
}

void TF_CustomPlotPrev::DoClose(TCloseAction& Action)
{
    // Saves before the base class handles the close. The layout goes to the same two places the
    // constructor reads, so a setting added to only one side would not survive to the next window.
    SaveFormPosition(this, ssUserEdition);
    if (FKept) FKept->SavePlotSettings(LayOutSection);
    if (TJwDBRecord* record = FKept ? PlotLayoutRecord() : nullptr) record->SaveToRegistryFor(FKept, LayOutSection, 1);
    TdxBar_Form::DoClose(Action);
}

// ---------------------------------------------------------------- the current drawing's preview

TVectPicturesPlotData& CurrentVectPicturePlotData()
{
    static TPictureLayOut layout;
    static TVectPicturesPlotData data;
    if (!data.GetPictureLayOut()) data.SetPictureLayOut(&layout);
    data.PlotingcurrentPicture = true;
    return data;
}

TF_PlotPrevcurrent::TF_PlotPrevcurrent(TComponent* AOwner)
    : TF_CustomPlotPrev(AOwner, &CurrentVectPicturePlotData(), CurrentVectPicturePlotData().GetPictureLayOut())
{
    SetName("F_PlotPrevcurrent");
}

// Lends the picture to the shared plot data for one modal preview, then gives it back its own plot
// data link.
void ShowVectPicturePlotPreview(TVectPicture& Picture)
{
    TVectPicturesPlotData& current = CurrentVectPicturePlotData();
    TVectPlotDataLink* const own = Picture.GetPlotData();
    // The destructor undoes the loan on every way out, exceptions included. It is declared before
    // the form, so the form is destroyed first and has let go of the plot data when the list is
    // cleared. Own must be read before the link is set to null.
    struct TRestore {
        TVectPicturesPlotData& Current;
        TVectPicture& Picture;
        TVectPlotDataLink* Own;
        ~TRestore()
        {
            Current.Clear();
            Picture.SetPlotData(Own);
        }
    } restore{current, Picture, own};
    current.Clear();
    Picture.SetPlotData(nullptr);
    current.AddPicture(&Picture);
    TF_PlotPrevcurrent form(nullptr);
    form.ShowModal();
}
