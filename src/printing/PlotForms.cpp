#include "printing/PlotForms.h"

#include <algorithm>
#include <cmath>

#include "app/DialogControls.h"
#include "app/PrintDialogs.h"
#include "controls/JwTabsClassic.h"
#include "datafw/LookUp.h"
#include "datafw/LookUpCombo.h"
#include "datafw/LookUpGroup.h"
#include "foundation/EmptyValues.h"
#include "foundation/MsgBox.h"
#include "foundation/Settings.h"
#include "foundation/TextToValue.h"
#include "graph/DMGraph.h"
#include "platform/gui/Edits.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Printers.h"
#include "platform/gui/RadioButton.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"
#include "printing/DMPrinting.h"
#include "printing/PicturePlotData.h"

namespace {

constexpr uint32_t CopiesRangeMsg = 2635, PageRangeMsg = 2637, PagesOrderMsg = 2638, AllPicturesMsg = 2161;
constexpr uint32_t MarginsMsg = 2680;
// Texts of the drawing list and of the current drawing's label.
constexpr uint32_t ListTextOptions = 1, NameTextOptions = 3;

// The texts of the lists start with a kind letter that is not shown.
std::string Shown(const std::string& text) { return text.size() > 1 ? text.substr(1) : std::string(); }

std::string RealText(double v)
{
    if (v == EmptyReal) return {};
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

}  // namespace

// ---------------------------------------------------------------- plot dialog

TF_Plot::TF_Plot(TComponent* AOwner) : TdxBar_Form(AOwner)
{
    SetName("F_Plot");
    SetCaption("Печатать ");
    HelpContext = 62220;
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientSize(420, 330);

    PloterName = PutControl<TLabel>(this, this, 8, 10, 404, 15);
    PloterName->Font->SetStyle(fsBold);

    GroupBox1 = PutControl<TGroupBox>(this, this, 8, 32, 200, 116, "Диапазон страниц");
    RB_PlotAll = PutControl<TRadioButton>(this, GroupBox1, 10, 20, 180, 19, "&Все");
    RB_PlotPages = PutControl<TRadioButton>(this, GroupBox1, 10, 44, 180, 19, "С&траницы");
    L_From = PutControl<TLabel>(this, GroupBox1, 26, 72, 30, 15, "&От:");
    ED_FirstPage = MakeNumberEdit(this, GroupBox1, 58, 68, 60, 4);
    L_To = PutControl<TLabel>(this, GroupBox1, 26, 94, 30, 15, "&До:");
    ED_LastPage = MakeNumberEdit(this, GroupBox1, 58, 90, 60, 4);
    RB_PlotAll->SetChecked(true);

    GroupBox2 = PutControl<TGroupBox>(this, this, 216, 32, 196, 116, "Копии");
    L_Copies = PutControl<TLabel>(this, GroupBox2, 10, 26, 100, 15, "&Число копий:");
    ED_Copies = MakeNumberEdit(this, GroupBox2, 112, 22, 60, 3);
    CB_SortCopies = PutControl<TCheckBox>(this, GroupBox2, 10, 56, 180, 19, " Разобрать по &копиям");

    GroupBox3 = PutControl<TGroupBox>(this, this, 8, 154, 404, 104, "Печатать ");
    TS_DataRes = PutControl<TJwTabSet>(this, GroupBox3, 10, 18, 384, 24);
    TS_DataRes->SetStyle(tsFlat);
    Label2 = PutControl<TLabel>(this, GroupBox3, 10, 52, 60, 15, "Рисунок:");
    CB_Pictures = PutControl<TComboBox>(this, GroupBox3, 74, 48, 320, 21);
    CB_Pictures->SetStyle(csDropDownList);
    L_currentPicture = PutControl<TLabel>(this, GroupBox3, 74, 52, 320, 15);
    L_currentPicture->SetVisible(false);
    CB_PlotToFile = PutControl<TCheckBox>(this, GroupBox3, 10, 78, 120, 19, "В &файл");

    Btn_OK = PutControl<TButton>(this, this, 8, 296, 90, 25, "OK");
    Btn_OK->ModalResult = mrOk;
    Btn_OK->SetDefault(true);
    Btn_Cancel = PutControl<TButton>(this, this, 110, 296, 90, 25, "Отмена");
    Btn_Cancel->ModalResult = mrCancel;
    Btn_Cancel->Cancel = true;
    Btn_Help = PutControl<TButton>(this, this, 212, 296, 90, 25, "&Справка");
    Btn_PrinterSetUp = PutControl<TButton>(this, this, 314, 296, 98, 25, "&Настройки");
    Btn_PrinterSetUp->OnClick = [](TObject*) { ExecutePrinterSetupDialog(); };

    RB_PlotAll->OnClick = [this](TObject*) { UpdateRangeLabels(); };
    RB_PlotPages->OnClick = [this](TObject*) { UpdateRangeLabels(); };
    for (TEdit* e : {ED_FirstPage, ED_LastPage}) {
        e->OnClick = [this](TObject*) { SelectPages(); };
        e->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { SelectPages(); };
        e->OnKeyPress = [this](TObject*, char32_t&) { SelectPages(); };
    }
    CB_Pictures->OnChange = [this](TObject*) { PicturesChange(); };
    TS_DataRes->OnChange = [this](TObject*, int tab) {
        if (!FFilling) DataTabChange(tab);
    };
    UpdateRangeLabels();
    RestoreFormPosition(this, ssUserEdition);
}

int32_t TF_Plot::NumberOf(const TEdit* Edit)
{
    double v = 0;
    return EditNumber(Edit, v) && v == std::floor(v) && std::fabs(v) < 1e9 ? static_cast<int32_t>(v) : -1;
}

void TF_Plot::SelectPages()
{
    if (!RB_PlotPages->GetChecked()) RB_PlotPages->SetChecked(true);
    UpdateRangeLabels();
}

void TF_Plot::UpdateRangeLabels()
{
    const bool pages = RB_PlotPages->GetChecked();
    L_From->SetEnabled(pages);
    L_To->SetEnabled(pages);
}

void TF_Plot::SetPlotData(TCustomPicturePlotData* Data)
{
    if (Data == FPlotData) return;
    FPlotData = Data;
    FFilling = true;
    TS_DataRes->GetTabs()->Clear();
    int chosen = -1, count = 0;
    TabPlotData = Data;
    for (TCustomPicturePlotData* d = Data; d && count < 100; d = d->GetNextPicturePlotData(), ++count) {
        TS_DataRes->GetTabs()->Add(d->Caption);
        if (chosen < 0 && SelectedPicture && d->IndexOfPicture(SelectedPicture) >= 0) {
            chosen = count;
            TabPlotData = d;
        }
    }
    if (chosen < 0) {
        chosen = 0;
        SelectedPicture = nullptr;
    }
    if (count > 0) TS_DataRes->SetTabIndex(chosen);
    TS_DataRes->SetVisible(count > 1);
    FFilling = false;
    const bool current = Data && Data->PlotingcurrentPicture;
    CB_Pictures->SetVisible(!current);
    if (current) {
        TS_DataRes->SetVisible(false);
        L_currentPicture->SetCaption(Shown(Data->GetPictureText(Data->GetPictureIndex(), NameTextOptions)));
    }
    L_currentPicture->SetVisible(current);
    FillPictures();
}

void TF_Plot::FillPictures()
{
    CB_Pictures->Items->Clear();
    const int32_t count = TabPlotData ? TabPlotData->GetPictureCount() : 0;
    for (int32_t i = 0; i < count; ++i) CB_Pictures->Items->Add(Shown(TabPlotData->GetPictureText(i, ListTextOptions)));
    if (count > 1) CB_Pictures->Items->Add(LoadStr(AllPicturesMsg));
    SelectPicture(false);
    UpdatePageRange();
    RB_PlotAll->SetChecked(true);
    UpdateRangeLabels();
}

void TF_Plot::SelectPicture(bool All)
{
    if (!TabPlotData) return;
    const int32_t at = SelectedPicture ? TabPlotData->IndexOfPicture(SelectedPicture) : -1;
    if (!All && at >= 0) {
        CB_Pictures->SetItemIndex(at);
        PicturePages = std::max(TabPlotData->GetPicturePageCount(at), 1);
        return;
    }
    if (CB_Pictures->GetItemIndex() < 0 && CB_Pictures->Items->GetCount() > 0) CB_Pictures->SetItemIndex(0);
    const int32_t chosen = CB_Pictures->GetItemIndex();
    if (chosen >= 0 && chosen < TabPlotData->GetPictureCount())
        PicturePages = std::max(TabPlotData->GetPicturePageCount(chosen), 1);
}

void TF_Plot::UpdatePageRange()
{
    const int32_t chosen = CB_Pictures->GetItemIndex();
    SinglePicture = TabPlotData && chosen >= 0 && chosen < TabPlotData->GetPictureCount();
    ED_FirstPage->SetText("1");
    ED_LastPage->SetText(IntToStr(SinglePicture ? PicturePages : TotalPages));
}

void TF_Plot::PicturesChange()
{
    const int32_t chosen = CB_Pictures->GetItemIndex();
    if (TabPlotData && chosen >= 0 && chosen < TabPlotData->GetPictureCount()) {
        SelectedPicture = TabPlotData->GetPicture(chosen);
        SelectPicture(false);
    } else {
        SelectedPicture = nullptr;
        SelectPicture(true);
    }
    UpdatePageRange();
}

void TF_Plot::DataTabChange(int Tab)
{
    if (FPlotData && FPlotData->OnPictureGroupChange) FPlotData->OnPictureGroupChange(FPlotData, Tab);
    TCustomPicturePlotData* d = FPlotData;
    for (int i = 0; i < Tab && d && d->GetNextPicturePlotData(); ++i) d = d->GetNextPicturePlotData();
    TabPlotData = d;
    FillPictures();
}

bool TF_Plot::CloseQuery()
{
    if (GetModalResult() != mrOk) return TdxBar_Form::CloseQuery();
    const int32_t chosen = CB_Pictures->GetItemIndex();
    SelectedPicture = TabPlotData && chosen >= 0 && chosen < TabPlotData->GetPictureCount()
                          ? TabPlotData->GetPicture(chosen)
                          : nullptr;
    if (RB_PlotPages->GetChecked()) {
        if (!CheckEditNumber(ED_FirstPage, 1, 9999, PageRangeMsg, true) || !CheckEditNumber(ED_LastPage, 1, 9999, PageRangeMsg, true))
            return false;
        if (NumberOf(ED_LastPage) < NumberOf(ED_FirstPage)) {
            ShowErrorFmtById(PagesOrderMsg, {double(NumberOf(ED_LastPage)), double(NumberOf(ED_FirstPage))});
            if (ED_LastPage->CanFocus()) ED_LastPage->SetFocus();
            return false;
        }
    }
    if (!CheckEditNumber(ED_Copies, 1, 100, CopiesRangeMsg, false)) return false;
    return TdxBar_Form::CloseQuery();
}

void TF_Plot::DoClose(TCloseAction& Action)
{
    SaveFormPosition(this, ssUserEdition);
    TdxBar_Form::DoClose(Action);
}

// ---------------------------------------------------------------- abort window

TF_PlotAbort::TF_PlotAbort(TComponent* AOwner) : TdxBar_Form(AOwner)
{
    SetName("F_PlotAbort");
    SetCaption("Печатаем рисунки");
    HelpContext = 62230;
    SetBorderStyle(bsDialog);
    SetBorderIcons(0);
    SetPosition(poScreenCenter);
    SetClientSize(320, 120);
    Page = PutControl<TLabel>(this, this, 8, 8, 304, 15, "Страница");
    Label2 = PutControl<TLabel>(this, this, 8, 32, 70, 15, "Плоттер:");
    PrinterName = PutControl<TLabel>(this, this, 80, 32, 232, 15);
    Label5 = PutControl<TLabel>(this, this, 8, 52, 70, 15, "Порт:");
    Port = PutControl<TLabel>(this, this, 80, 52, 232, 15);
    BitBtn1 = PutControl<TButton>(this, this, 90, 84, 140, 25, "Прерви печать ");
    BitBtn1->OnClick = [this](TObject*) {
        Aborted = true;
        Close();
    };
}

// ---------------------------------------------------------------- plot format

TF_PlotFormat::TF_PlotFormat(TComponent* AOwner, TPictureLayOut* LayOut) : TdxBar_Form(AOwner), PictureLayOut(LayOut)
{
    SetName("F_PlotFormat");
    SetCaption("Формат печати рисунка");
    HelpContext = 62240;
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientSize(470, 400);

    PF_PrinterIndex = PutControl<TLabel>(this, this, 8, 12, 90, 15, "Принтер:");
    CB_PrinterIndex = PutControl<TComboBox>(this, this, 100, 8, 362, 21);
    CB_PrinterIndex->SetStyle(csDropDownList);
    PF_PaperSize = PutControl<TLabel>(this, this, 8, 40, 90, 15, "Бумага:");
    CB_PaperSize = PutControl<TComboBox>(this, this, 100, 36, 362, 21);
    CB_PaperSize->SetStyle(csDropDownList);
    PF_PaperSource = PutControl<TLabel>(this, this, 8, 68, 90, 15, "Подача:");
    CB_PaperSource = PutControl<TComboBox>(this, this, 100, 64, 362, 21);
    CB_PaperSource->SetStyle(csDropDownList);

    GB_Margins = PutControl<TGroupBox>(this, this, 8, 96, 250, 104, "Поля");
    const char* labels[] = {"Сверху:", "Снизу:", "Слева:", "Справа:"};
    TEdit** edits[] = {&ED_MargT, &ED_MargB, &ED_MargL, &ED_MargR};
    for (int i = 0; i < 4; ++i) {
        const int x = i % 2 == 0 ? 8 : 128, y = i < 2 ? 24 : 60;
        PutControl<TLabel>(this, GB_Margins, x, y + 4, 52, 15, labels[i]);
        *edits[i] = PutControl<TEdit>(this, GB_Margins, x + 54, y, 38, 21);
        PutControl<TLabel>(this, GB_Margins, x + 95, y + 4, 20, 15, "см");
    }

    GB_Orientation = PutControl<TGroupBox>(this, this, 266, 96, 196, 104, "Ориентация бумаги");
    RB_Portrait = PutControl<TRadioButton>(this, GB_Orientation, 10, 28, 200, 19, "&Книжная");
    RB_Landscape = PutControl<TRadioButton>(this, GB_Orientation, 10, 60, 200, 19, "&Альбомная");

    GroupBox1 = PutControl<TGroupBox>(this, this, 8, 206, 454, 56, "Масштаб рисунка");
    PutControl<TLabel>(this, GroupBox1, 10, 26, 14, 15, "1:");
    ED_PlotScale = PutControl<TEdit>(this, GroupBox1, 26, 22, 70, 21);
    CB_StandardScale = PutControl<TComboBox>(this, GroupBox1, 106, 22, 338, 21);
    CB_StandardScale->SetStyle(csDropDownList);
    FillComboFromLookUp(CB_StandardScale, DM_Graph ? DM_Graph->LUp_PlotScale.get() : nullptr, FScales);

    GroupBox2 = PutControl<TGroupBox>(this, this, 8, 268, 454, 88, "Печатать ");
    RB_PlotAll = PutControl<TRadioButton>(this, GroupBox2, 10, 20, 220, 19, "Весь рисунок");
    RB_PlotWindow = PutControl<TRadioButton>(this, GroupBox2, 10, 44, 220, 19, "Фрагмент, видимый в окне");
    CB_PlotColorMode = PutControl<TComboBox>(this, GroupBox2, 240, 20, 204, 21);
    CB_PlotColorMode->SetStyle(csDropDownList);
    FillComboFromLookUp(CB_PlotColorMode, DM_Graph ? DM_Graph->SLUp_ColorMode : nullptr, FColorModes);

    Btn_Ok = PutControl<TButton>(this, this, 172, 366, 90, 25, "Ok");
    Btn_Ok->ModalResult = mrOk;
    Btn_Ok->SetDefault(true);
    Btn_Cancel = PutControl<TButton>(this, this, 272, 366, 90, 25, "Отмена");
    Btn_Cancel->ModalResult = mrCancel;
    Btn_Cancel->Cancel = true;
    Btn_Help = PutControl<TButton>(this, this, 372, 366, 90, 25, "&Справка");

    ED_PlotScale->OnChange = [this](TObject*) {
        if (FScaleGuard) return;
        const auto& scales = StandardScales();
        CB_StandardScale->SetItemIndex(static_cast<int>(std::find(scales.begin(), scales.end(), -1) - scales.begin()));
    };
    CB_PrinterIndex->OnChange = [this](TObject*) {
        PictureLayOut->PrinterIndex = CB_PrinterIndex->GetItemIndex();
        try {
            SelectPrinterIndex(PictureLayOut->PrinterIndex);
        } catch (const std::exception&) {
        }
        FillPrinterLists();
    };

    if (PictureLayOut) {
        SavedPrinterIndex = PictureLayOut->PrinterIndex;
        SavedPaperSize = PictureLayOut->PaperSize;
        SavedPaperSource = PictureLayOut->PaperSource;
        RB_PlotAll->SetChecked(!PictureLayOut->PlotWindow);
        RB_PlotWindow->SetChecked(PictureLayOut->PlotWindow);
    }
    RestoreFormPosition(this, ssUserEdition);
}

void TF_PlotFormat::FillPrinterLists()
{
    const int32_t index = PictureLayOut->PrinterIndex;
    CB_PaperSize->Items->Clear();
    CB_PaperSource->Items->Clear();
    FPapers.clear();
    FBins.clear();
    try {
        for (const TPrinterPaper& p : PrinterSystem().Papers(index)) {
            CB_PaperSize->Items->Add(p.Name);
            FPapers.push_back(p.Number);
        }
        for (const TPrinterPaper& p : PrinterSystem().Bins(index)) {
            CB_PaperSource->Items->Add(p.Name);
            FBins.push_back(p.Number);
        }
    } catch (const std::exception&) {
    }
    const auto paper = std::find(FPapers.begin(), FPapers.end(), PictureLayOut->PaperSize);
    CB_PaperSize->SetItemIndex(paper == FPapers.end() ? -1 : static_cast<int>(paper - FPapers.begin()));
    const auto bin = std::find(FBins.begin(), FBins.end(), PictureLayOut->PaperSource);
    CB_PaperSource->SetItemIndex(bin == FBins.end() ? -1 : static_cast<int>(bin - FBins.begin()));
}

void TF_PlotFormat::DoShow()
{
    TPictureLayOut& l = *PictureLayOut;
    SavedPrinterIndex = l.PrinterIndex;
    SavedPaperSize = l.PaperSize;
    SavedPaperSource = l.PaperSource;
    try {
        SelectPrinterIndex(l.PrinterIndex);
    } catch (const std::exception&) {
        l.PrinterIndex = -1;
        l.PaperSource = 1;
        l.PaperSize = 9;
        l.Orientation = 1;
        SetCurrentPrinterIndex(-1);
    }
    CB_PrinterIndex->Items->Clear();
    try {
        for (const std::string& name : PrinterSystem().PrinterNames()) CB_PrinterIndex->Items->Add(name);
    } catch (const std::exception&) {
    }
    CB_PrinterIndex->SetItemIndex(l.PrinterIndex);
    FillPrinterLists();
    try {
        l.UpdateFromPrinter();
    } catch (const std::exception&) {
    }
    ED_MargT->SetText(RealText(l.MargT));
    ED_MargB->SetText(RealText(l.MargB));
    ED_MargL->SetText(RealText(l.MargL));
    ED_MargR->SetText(RealText(l.MargR));
    (l.Orientation == 2 ? RB_Landscape : RB_Portrait)->SetChecked(true);
    FScaleGuard = true;
    ED_PlotScale->SetText(IntToStr(l.Scale));
    FScaleGuard = false;
    const auto& scales = StandardScales();
    const auto s = std::find(scales.begin(), scales.end(), l.StandardScale);
    CB_StandardScale->SetItemIndex(s == scales.end() ? 3 : static_cast<int>(s - scales.begin()));
    const auto& modes = ColorModes();
    const auto m = std::find(modes.begin(), modes.end(), int32_t(l.GetColorMode()));
    CB_PlotColorMode->SetItemIndex(m == modes.end() ? 0 : static_cast<int>(m - modes.begin()));
    TdxBar_Form::DoShow();
}

bool TF_PlotFormat::CloseQuery()
{
    TPictureLayOut& l = *PictureLayOut;
    if (GetModalResult() != mrOk) {
        l.PrinterIndex = SavedPrinterIndex;
        l.PaperSize = SavedPaperSize;
        l.PaperSource = SavedPaperSource;
        try {
            SelectPrinterIndex(SavedPrinterIndex);
        } catch (const std::exception&) {
        }
        return TdxBar_Form::CloseQuery();
    }
    double margins[4];
    TEdit* edits[] = {ED_MargT, ED_MargB, ED_MargL, ED_MargR};
    for (int i = 0; i < 4; ++i)
        if (!EditNumber(edits[i], margins[i]) || margins[i] < 0 || margins[i] > 100) {
            ShowErrorById(MarginsMsg);
            if (edits[i]->CanFocus()) edits[i]->SetFocus();
            return false;
        }
    double scale = 0;
    if (!EditNumber(ED_PlotScale, scale) || scale < 10 || scale > 1000 || scale != std::floor(scale)) {
        ShowErrorFmtById(PageRangeMsg, {scale, 10.0, 1000.0});
        if (ED_PlotScale->CanFocus()) ED_PlotScale->SetFocus();
        return false;
    }
    l.SetMargT(margins[0]);
    l.SetMargB(margins[1]);
    l.SetMargL(margins[2]);
    l.SetMargR(margins[3]);
    l.Orientation = RB_Landscape->GetChecked() ? 2 : 1;
    l.PrinterIndex = CB_PrinterIndex->GetItemIndex();
    const int paper = CB_PaperSize->GetItemIndex();
    if (paper >= 0 && paper < static_cast<int>(FPapers.size())) l.PaperSize = FPapers[static_cast<size_t>(paper)];
    const int bin = CB_PaperSource->GetItemIndex();
    if (bin >= 0 && bin < static_cast<int>(FBins.size()))
        l.PaperSource = FBins[static_cast<size_t>(bin)];
    else if (CB_PaperSource->GetVisible())
        l.PaperSource = FBins.empty() ? 0 : FBins.front();
    l.Scale = static_cast<int32_t>(scale);
    const int standard = CB_StandardScale->GetItemIndex();
    if (standard >= 0 && standard < static_cast<int>(StandardScales().size()))
        l.StandardScale = StandardScales()[static_cast<size_t>(standard)];
    l.PlotWindow = RB_PlotWindow->GetChecked();
    l.PlotAll = !l.PlotWindow;
    const int mode = CB_PlotColorMode->GetItemIndex();
    if (mode >= 0 && mode < static_cast<int>(ColorModes().size())) l.SetColorMode(ColorModes()[static_cast<size_t>(mode)]);
    return TdxBar_Form::CloseQuery();
}

void TF_PlotFormat::DoClose(TCloseAction& Action)
{
    SaveFormPosition(this, ssUserEdition);
    TdxBar_Form::DoClose(Action);
}
