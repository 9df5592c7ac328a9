#include "printing/PlotForms.h"

#include <algorithm>
#include <cmath>

#include "foundation/DialogControls.h"
#include "controls/PrintDialogs.h"
#include "datafw/JwTabsClassic.h"
#include "datafw/JwDB.h"
#include "datafw/LookUpKinds.h"
#include "datafw/JwDBCheck.h"
#include "datafw/JwDBCombo.h"
#include "datafw/JwDBEdit.h"
#include "datafw/JwDBLabels.h"
#include "datafw/LookUp.h"
#include "datafw/LookUpCombo.h"
#include "datafw/LookUpGroup.h"
#include "foundation/EmptyValues.h"
#include "foundation/MsgBox.h"
#include "foundation/Settings.h"
#include "foundation/TextToValue.h"
#include "graph/DMGraph.h"
#include "printing/PlotLayoutRecord.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Graphics.h"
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
// The standard scale that stands for the user's own scale.
constexpr int32_t UserPlotScale = -1;
// Texts of the drawing list and of the current drawing's label.
constexpr uint32_t ListTextOptions = 1, NameTextOptions = 3;

// The texts of the lists start with a kind letter that is not shown.
std::string Shown(const std::string& text) { return text.size() > 1 ? text.substr(1) : std::string(); }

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
    Btn_PrinterSetUp->OnClick = [this](TObject*) { PrinterSetUp(); };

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

void TF_Plot::PrinterSetUp()
{
    TCustomPicturePlotData* shown = TabPlotData ? TabPlotData : FPlotData;
    TPictureLayOut* layout = shown ? shown->GetPictureLayOut() : nullptr;
    TPageSetup page = layout ? PageSetupOf(*layout) : TPageSetup();
    if (!ExecutePrinterSetupDialog(page) || !layout) return;
    // The paper and its turn chosen are those the drawings print on: the sheets are counted anew.
    int steps = 0;
    for (TCustomPicturePlotData* d = FPlotData; d && steps < 100; d = d->GetNextPicturePlotData(), ++steps) {
        if (TPictureLayOut* l = d->GetPictureLayOut()) TakePageSetup(page, *l);
        if (d->GetNextPicturePlotData() == FPlotData) break;
    }
    TotalPages = FPlotData->GetTotalPageCount();
    SelectPicture(false);
    UpdatePageRange();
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

TF_PlotFormat::TF_PlotFormat(TComponent* AOwner, TPictureLayOut* LayOut)
    : TdxBar_Form(AOwner), PictureLayOut(LayOut), FWork(std::make_unique<TPictureLayOut>())
{
    SetName("F_PlotFormat");
    SetCaption("Формат печати рисунка");
    HelpContext = 62240;
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientSize(470, 424);

    // Pointed at nothing first; the printer, paper and tray fields take the printing module's
    // look-ups while the dialog lives.
    FRecord = PlotLayoutRecord();
    if (FRecord) FRecord->LinkObjectQuiet(nullptr);
    BindPrinterLookUps();
    if (PictureLayOut) {
        FWork->Assign(*PictureLayOut);
        FWork->PictureExtent = PictureLayOut->PictureExtent;
        SavedPrinterIndex = PictureLayOut->PrinterIndex;
        SavedPaperSize = PictureLayOut->PaperSize;
        SavedPaperSource = PictureLayOut->PaperSource;
    }
    TCustomJwField* none = nullptr;
    auto field = [this, none](const char* Name) { return FRecord ? FRecord->FieldByName(Name) : none; };
    auto caption = [&](TWinControl* Parent, const char* Field, int X, int Y, int W) {
        auto* l = PutControl<TJwDBCaptionLabel>(this, Parent, X, Y, W, 15);
        l->SetJwField(field(Field));
        return l;
    };
    auto units = [&](TWinControl* Parent, const char* Field, int X, int Y) {
        auto* l = PutControl<TJwDBUnitsLabel>(this, Parent, X, Y, 24, 15);
        l->SetJwField(field(Field));
    };
    auto lookUp = [&](TWinControl* Parent, const char* Name, const char* Field, int X, int Y, int W) {
        auto* box = PutControl<TJwDBLookUpComboBox>(this, Parent, X, Y, W, 21);
        box->SetName(Name);
        box->SetJwField(field(Field));
        return box;
    };
    auto edit = [&](TWinControl* Parent, const char* Name, const char* Field, int X, int Y, int W) {
        auto* e = PutControl<TJwDBEdit>(this, Parent, X, Y, W, 21);
        e->SetName(Name);
        e->SetJwField(field(Field));
        return e;
    };
    auto radio = [&](TWinControl* Parent, const char* Name, const char* Field, int X, int Y, int W) {
        auto* b = PutControl<TJwDBRadioButton>(this, Parent, X, Y, W, 19);
        b->SetName(Name);
        b->SetJwField(field(Field));
        return b;
    };

    L_PrinterIndex = caption(this, "PF_PrinterIndex", 8, 12, 118);
    CB_PrinterIndex = lookUp(this, "CB_PrinterIndex", "PF_PrinterIndex", 128, 8, 334);
    L_PaperSize = caption(this, "PF_PaperSize", 8, 40, 118);
    CB_PaperSize = lookUp(this, "CB_PaperSize", "PF_PaperSize", 128, 36, 334);
    L_PaperSource = caption(this, "PF_PaperSource", 8, 68, 118);
    CB_PaperSource = lookUp(this, "CB_PaperSource", "PF_PaperSource", 128, 64, 334);

    GB_Margins = PutControl<TGroupBox>(this, this, 8, 96, 250, 128, "Поля");
    const struct {
        TJwDBEdit** Edit;
        const char* Name;
        const char* Field;
    } margins[] = {{&ED_MargT, "ED_MargT", "PF_MargT"},
                   {&ED_MargB, "ED_MargB", "PF_MargB"},
                   {&ED_MargL, "ED_MargL", "PF_MargL"},
                   {&ED_MargR, "ED_MargR", "PF_MargR"}};
    int y = 22;
    for (const auto& m : margins) {
        caption(GB_Margins, m.Field, 8, y + 4, 118);
        *m.Edit = edit(GB_Margins, m.Name, m.Field, 130, y, 70);
        units(GB_Margins, m.Field, 206, y + 4);
        y += 25;
    }

    GB_Orientation = PutControl<TGroupBox>(this, this, 266, 96, 196, 128, "Ориентация бумаги");
    RB_Portrait = radio(GB_Orientation, "RB_Portrait", "PF_Portrait", 10, 30, 120);
    RB_Landscape = radio(GB_Orientation, "RB_Landscape", "PF_Landscape", 10, 82, 120);
    // A sheet standing and a sheet lying; a click on one chooses it.
    auto sheet = [&](int X, int Y, int W, int H, TJwDBRadioButton* Choice) {
        auto* image = PutControl<TImage>(this, GB_Orientation, X, Y, 40, 40);
        TBitmap* b = image->GetPicture()->GetBitmap();
        b->SetWidth(40);
        b->SetHeight(40);
        TCanvas& c = *b->GetCanvas();
        c.Brush->SetColor(clBtnFace);
        c.FillRect(TRect{0, 0, 40, 40});
        c.Brush->SetColor(clWhite);
        c.Pen->SetColor(clBlack);
        c.Rectangle((40 - W) / 2, (40 - H) / 2, (40 + W) / 2, (40 + H) / 2);
        image->GetPicture()->Changed();
        image->OnClick = [Choice](TObject*) {
            if (!Choice->GetEnabled()) return;
            Choice->SetChecked(true);
            Choice->Click();
            if (Choice->CanFocus()) Choice->SetFocus();
        };
        return image;
    };
    Image1 = sheet(140, 16, 24, 34, RB_Portrait);
    Image2 = sheet(140, 70, 34, 24, RB_Landscape);

    GroupBox1 = PutControl<TGroupBox>(this, this, 8, 232, 454, 56, "Масштаб рисунка");
    PutControl<TLabel>(this, GroupBox1, 10, 26, 14, 15, "1:");
    ED_PlotScale = edit(GroupBox1, "ED_PlotScale", "PF_PlotScale", 26, 22, 70);
    CB_StandardScale = lookUp(GroupBox1, "CB_StandardScale", "PF_StandardScale", 106, 22, 338);

    GroupBox2 = PutControl<TGroupBox>(this, this, 8, 294, 454, 88, "Печатать ");
    RB_PlotAll = radio(GroupBox2, "RB_PlotAll", "PF_PlotAll", 10, 20, 220);
    RB_PlotWindow = radio(GroupBox2, "RB_PlotWindow", "PF_PlotWindow", 10, 44, 220);
    JwDBLookUpComboBox1 = lookUp(GroupBox2, "JwDBLookUpComboBox1", "PF_PlotColorMode", 240, 20, 204);

    Btn_Ok = PutControl<TButton>(this, this, 172, 392, 90, 25, "Ok");
    Btn_Ok->ModalResult = mrOk;
    Btn_Ok->SetDefault(true);
    Btn_Cancel = PutControl<TButton>(this, this, 272, 392, 90, 25, "Отмена");
    Btn_Cancel->ModalResult = mrCancel;
    Btn_Cancel->Cancel = true;
    Btn_Help = PutControl<TButton>(this, this, 372, 392, 90, 25, "&Справка");

    // Typing a scale chooses the user's own scale.
    ED_PlotScale->OnChange = [this](TObject*) {
        if (FScaleGuard || !FRecord || !ED_PlotScale->Focused()) return;
        TCustomJwField* standard = FRecord->FieldByName("PF_StandardScale");
        if (standard->GetAsInteger() != UserPlotScale) {
            standard->SetAsInteger(UserPlotScale);
            standard->UpdateControls(false, false, false);
        }
    };
    // The working copy is what the fields edit from now on.
    if (FRecord && PictureLayOut) {
        FScaleGuard = true;
        FRecord->LinkObjectAndUpdate(FWork.get());
        FScaleGuard = false;
    }
    RestoreFormPosition(this, ssUserEdition);
}

TF_PlotFormat::~TF_PlotFormat()
{
    // The record is bound only while the dialog shows it.
    if (FRecord) FRecord->LinkObjectQuiet(nullptr);
    UnbindPrinterLookUps();
}

void TF_PlotFormat::DoShow()
{
    if (PictureLayOut && FRecord) {
        TPictureLayOut& l = *FWork;
        SavedPrinterIndex = PictureLayOut->PrinterIndex;
        SavedPaperSize = PictureLayOut->PaperSize;
        SavedPaperSource = PictureLayOut->PaperSource;
        if (DM_Printing) DM_Printing->RefreshPrinters();
        // No printer chosen: the one the plot goes to is shown, the only or the system's default.
        if (l.PrinterIndex == -1) {
            try {
                l.PrinterIndex = PrinterSystem().DefaultPrinter();
            } catch (const std::exception&) {
            }
            l.SetPrinterIndex(l.PrinterIndex);
        }
        try {
            SelectPrinterIndex(l.PrinterIndex);
        } catch (const std::exception&) {
            l.PrinterIndex = -1;
            l.PaperSource = 1;
            l.PaperSize = 9;
            l.Orientation = 1;
            SetCurrentPrinterIndex(-1);
        }
        try {
            RefreshPaperLookUps(*FRecord);
        } catch (const std::exception&) {
        }
        try {
            l.UpdateFromPrinter();
        } catch (const std::exception&) {
        }
        FScaleGuard = true;
        FRecord->LinkObjectAndUpdate(FWork.get());
        FRecord->UpdateControls(-1, true);
        FScaleGuard = false;
    }
    TdxBar_Form::DoShow();
}

bool TF_PlotFormat::CloseQuery()
{
    if (!PictureLayOut) return TdxBar_Form::CloseQuery();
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
    if (FRecord) {
        if (!FRecord->CheckControls(true)) return false;
        FRecord->PostControls();
        // A tray shown but not among the printer's becomes its first one (0 when it has none).
        TCustomJwField* source = FRecord->FieldByName("PF_PaperSource");
        TCustomLookUp* trays = source->GetLookUp();
        if (source->GetVisible() && trays && trays->IndexOfId(FWork->PaperSource) < 0)
            FWork->PaperSource = trays->Count() ? trays->GetItem(0)->GetId() : 0;
    }
    FWork->PictureExtent = l.PictureExtent;
    l.Assign(*FWork);
    return TdxBar_Form::CloseQuery();
}

void TF_PlotFormat::DoClose(TCloseAction& Action)
{
    SaveFormPosition(this, ssUserEdition);
    TdxBar_Form::DoClose(Action);
}
