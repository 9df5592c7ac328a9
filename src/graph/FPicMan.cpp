#include "graph/FPicMan.h"

#include <cmath>
#include <numbers>

#include "foundation/EmptyValues.h"
#include "foundation/MsgBox.h"
#include "foundation/TextToValue.h"
#include "graph/DrawWnd.h"
#include "graph/DrawWndConfig.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/Layer.h"
#include "graph/PicCommandObject.h"
#include "graph/PicManData.h"
#include "graph/PictureObject.h"
#include "graph/RIPImage.h"
#include "graph/Units.h"
#include "graph/VIPImage.h"
#include "graph/VectPicture.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/Edits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/RasterLib.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

namespace {

bool IsVectorLike(const TPictureObject* P)
{
    const int32_t f = P->GetPicFormat();
    return f == 1 || f == 2 || f == 9 || f == 10;
}

const char* const CommandCaptions[11] = {"",
                                         "Масштаб горизонтальный",
                                         "Масштаб вертикальный",
                                         "Горизонтально",
                                         "Вертикально",
                                         "Обрезка",
                                         "Отобразить вертикально",
                                         "Отобразить горизонтально",
                                         "Поворот",
                                         "Поворот влево",
                                         "Поворот вправо"};

}  // namespace

TF_PicMan::TF_PicMan(TComponent* AOwner, TPictureObject* APicture) : TForm(AOwner), HDim(EmptyReal), VDim(EmptyReal)
{
    SetName("F_PicMan");
    SetCaption("Выравнивание, масштабирование, обрезка рисунка");
    SetBounds(0, 0, 820, 600);
    VectPicture = new TVectPicture(this);
    VectPicture->SetUndoEnabled(false);
    VectPicture->SetXLimit(DrawAreaLimit);
    VectPicture->SetYLimit(DrawAreaLimit);
    VectPicture->OnGetNewGraphObject = [this](TVectPicture*, int32_t Mode, int32_t X, int32_t Y, TLayer*& Layer,
                                              TGraphObject*& Object, bool& Extended, int32_t) {
        NewGraphObject(Mode, X, Y, Layer, Object, Extended);
    };
    PictureLayer = new TLayer();
    PictureLayer->SetName(LoadStr(2283));
    VectPicture->AddLayer(PictureLayer);
    PictureLayer->SetFrozen(true);
    CommandsLayer = new TLayer();
    VectPicture->AddLayer(CommandsLayer);
    CommandsLayer->SetName(VectPicture->UniqueLayerName(LoadStr(2282)));
    CommandsLayer->SetPenColor(0);
    CommandsLayer->SetPenWidth(0);
    CommandsLayer->SetPenStyle(2);
    VectPicture->SetCurLayer(CommandsLayer);
    DrawWndConfig = new TDrawWndConfig(this);
    DrawWndConfig->SetScale(80);
    DrawWndConfig->SetGrid(10);
    DrawWndConfig->SetSnap(5);

    auto* bar = new TPanel(this);
    bar->SetParent(this);
    bar->SetAlign(alTop);
    bar->SetHeight(32);
    int32_t left = 2;
    SB_Select = new TSpeedButton(this);
    SB_Select->SetName("SB_Select");
    SB_Select->SetParent(bar);
    SB_Select->SetCaption("Прерывается текущая команда");
    SB_Select->SetBounds(left, 2, 28, 28);
    SB_Select->SetGroupIndex(1);
    SB_Select->OnClick = [this](TObject*) { EndCommand(); };
    left += 30;
    for (uint8_t code = 1; code <= 10; ++code) {
        auto* b = new TSpeedButton(this);
        b->SetName("SB_Command" + IntToStr(code));
        b->SetParent(bar);
        b->SetCaption(CommandCaptions[code]);
        b->SetBounds(left, 2, 28, 28);
        b->SetGroupIndex(1);
        b->OnClick = [this, code](TObject*) { StartCommand(code, CommandCaptions[code]); };
        CommandButtons[code] = b;
        left += 30;
    }
    Btn_ScaleDXF = new TButton(this);
    Btn_ScaleDXF->SetName("Btn_ScaleDXF");
    Btn_ScaleDXF->SetParent(bar);
    Btn_ScaleDXF->SetCaption("Масштабируй рисунок DXF или DWG");
    Btn_ScaleDXF->SetBounds(left + 8, 3, 240, 26);
    Btn_ScaleDXF->OnClick = [this](TObject*) { ScaleDXF(); };

    P_Command = new TPanel(this);
    P_Command->SetParent(this);
    P_Command->SetAlign(alBottom);
    P_Command->SetHeight(72);
    CL_CommandPar = new TLabel(this);
    CL_CommandPar->SetParent(P_Command);
    CL_CommandPar->SetBounds(8, 10, 180, 16);
    ED_CommandPar = new TEdit(this);
    ED_CommandPar->SetName("ED_CommandPar");
    ED_CommandPar->SetParent(P_Command);
    ED_CommandPar->SetBounds(190, 6, 80, 24);
    UL_CommandPar = new TLabel(this);
    UL_CommandPar->SetParent(P_Command);
    UL_CommandPar->SetBounds(274, 10, 30, 16);
    CB_CommandPar = new TCheckBox(this);
    CB_CommandPar->SetName("CB_CommandPar");
    CB_CommandPar->SetParent(P_Command);
    CB_CommandPar->SetCaption("Пропорциональный масштаб ");
    CB_CommandPar->SetBounds(310, 8, 200, 20);
    CB_CommandPar->SetChecked(true);
    CB_CommandPar->OnClick = [this](TObject*) { ScaleProp = CB_CommandPar->GetChecked(); };
    SB_CommandExecute = new TButton(this);
    SB_CommandExecute->SetName("SB_CommandExecute");
    SB_CommandExecute->SetParent(P_Command);
    SB_CommandExecute->SetCaption("Выполнить");
    SB_CommandExecute->SetBounds(520, 6, 290, 25);
    SB_CommandExecute->OnClick = [this](TObject*) {
        if (CanExecute()) ExecuteCommand();
    };
    Btn_ConvertToJPG = new TButton(this);
    Btn_ConvertToJPG->SetName("Btn_ConvertToJPG");
    Btn_ConvertToJPG->SetParent(P_Command);
    Btn_ConvertToJPG->SetCaption("Конвертировать в JPG");
    Btn_ConvertToJPG->SetBounds(8, 40, 170, 25);
    Btn_ConvertToJPG->OnClick = [this](TObject*) { ConvertTo(6); };
    Btn_ConvertToTif = new TButton(this);
    Btn_ConvertToTif->SetName("Btn_ConvertToTif");
    Btn_ConvertToTif->SetParent(P_Command);
    Btn_ConvertToTif->SetCaption("Конвертировать в TIF");
    Btn_ConvertToTif->SetBounds(184, 40, 170, 25);
    Btn_ConvertToTif->OnClick = [this](TObject*) { ConvertTo(5); };
    Btn_Ok = new TButton(this);
    Btn_Ok->SetName("Btn_Ok");
    Btn_Ok->SetParent(P_Command);
    Btn_Ok->SetCaption("OK");
    Btn_Ok->SetBounds(620, 40, 90, 25);
    Btn_Ok->ModalResult = mrOk;
    Btn_Cancel = new TButton(this);
    Btn_Cancel->SetName("Btn_Cancel");
    Btn_Cancel->SetParent(P_Command);
    Btn_Cancel->SetCaption("Отмена");
    Btn_Cancel->SetBounds(716, 40, 90, 25);
    Btn_Cancel->ModalResult = mrCancel;
    P_Converting = new TPanel(this);
    P_Converting->SetParent(this);
    P_Converting->SetCaption("Ждите. Идет обновление рисунка.");
    P_Converting->SetBounds(300, 250, 240, 40);
    P_Converting->SetVisible(false);

    DrawWnd = new TDrawWnd(this);
    DrawWnd->SetParent(this);
    DrawWnd->SetAlign(alClient);
    DrawWnd->SetDrawConfig(DrawWndConfig);
    DrawWnd->SetPicture(VectPicture);
    OnClose = [this](TObject*, TCloseAction& Action) { FormClose(Action); };
    SetPicture(APicture);
    EndCommand();
}

TF_PicMan::~TF_PicMan()
{
    if (FPicture) {
        FPicture->SetColorMode(FSavedColorMode);
        PictureLayer->Remove(FPicture);
    }
    if (GlobalDrawConfig && GlobalDrawConfig->CurrentCommandObject) GlobalDrawConfig->SetSelMode(SelectMode);
    CommandsLayer->Clear();
}

void TF_PicMan::SetPicture(TPictureObject* Value)
{
    if (FPicture) {
        FPicture->SetColorMode(FSavedColorMode);
        PictureLayer->Remove(FPicture);
    }
    FPicture = Value;
    if (FPicture) {
        FPicture->ClampPictureToLimits();
        FSavedColorMode = FPicture->GetColorModeF();
        FPicture->SetColorMode(1);
        PictureLayer->Add(FPicture);
        const int32_t f = FPicture->GetPicFormat();
        Btn_ConvertToJPG->SetEnabled(f == 3 || f == 4 || f == 5 || f == 7 || f == 8);
        Btn_ConvertToTif->SetEnabled(f == 3 || f == 4 || f == 6 || f == 7 || f == 8);
        // The caption's own part stays; the format follows it.
        std::string caption = "Выравнивание, масштабирование, обрезка рисунка";
        if (const size_t dash = caption.find('-'); dash != std::string::npos) caption.erase(dash);
        SetCaption(caption + " " + FPicture->GetPicFormatStr());
    }
    UpdateControls();
}

void TF_PicMan::UpdateControls()
{
    const bool raster = FPicture && FPicture->IsRasterImage();
    for (uint8_t code : {3, 4, 5, 8, 9, 10}) CommandButtons[code]->SetEnabled(raster);
    const int32_t f = FPicture ? FPicture->GetPicFormat() : 0;
    Btn_ScaleDXF->SetEnabled(f == 9 || f == 10);
    SB_CommandExecute->SetEnabled(CanExecute());
}

bool TF_PicMan::CanExecute() const { return CommandsLayer->Count() > 0 || CurrentCommand == 8; }

void TF_PicMan::EndCommand()
{
    CommandsLayer->Clear();
    CurrentCommand = 0;
    CL_CommandPar->SetVisible(false);
    ED_CommandPar->SetVisible(false);
    UL_CommandPar->SetVisible(false);
    CB_CommandPar->SetVisible(false);
    SB_CommandExecute->SetVisible(false);
    if (GlobalDrawConfig) {
        GlobalDrawConfig->CropSelMode = false;
        GlobalDrawConfig->SetSelMode(SelectMode);
    }
    SB_Select->SetDown(true);
    UpdateControls();
    VectPicture->RepaintWindows();
}

void TF_PicMan::StartCommand(uint8_t Code, const std::string& Caption)
{
    EndCommand();
    if (GlobalDrawConfig) GlobalDrawConfig->SetSelMode(SegmentMode);
    CurrentCommand = Code;
    if (Code <= 10 && CommandButtons[Code]) CommandButtons[Code]->SetDown(true);
    SB_CommandExecute->SetCaption(LoadStr(2284) + " " + Caption);
    TWaitCursor wait;
    const auto showValue = [&](double Value, bool Check) {
        const auto b = TDM_GraphPictureManager::BindCommandFields(Code);
        CL_CommandPar->SetCaption(b.Caption);
        UL_CommandPar->SetCaption(b.Units);
        ED_CommandPar->SetCaption(Value == EmptyReal ? std::string() : FloatToStrF(Value, ffGeneral, 15, 2));
        CL_CommandPar->SetVisible(true);
        ED_CommandPar->SetVisible(true);
        UL_CommandPar->SetVisible(true);
        CB_CommandPar->SetVisible(Check);
        CB_CommandPar->SetChecked(ScaleProp);
    };
    switch (Code) {
    case 1:
    case 2:
        CommandsLayer->SetPenStyle(0);
        showValue(Code == 1 ? HDim : VDim, true);
        SB_CommandExecute->SetVisible(true);
        break;
    case 3:
    case 4:
        CommandsLayer->SetPenStyle(0);
        SB_CommandExecute->SetVisible(true);
        break;
    case 5:
        CommandsLayer->SetPenStyle(2);
        if (GlobalDrawConfig) GlobalDrawConfig->CropSelMode = true;
        SB_CommandExecute->SetVisible(true);
        break;
    case 6:
    case 7:
        if (GlobalDrawConfig) GlobalDrawConfig->SetSelMode(SelectMode);
        FlipOrMirror(Code == 6);
        EndCommand();
        break;
    case 8:
        if (GlobalDrawConfig) GlobalDrawConfig->SetSelMode(SelectMode);
        showValue(Angle, false);
        SB_CommandExecute->SetVisible(true);
        break;
    case 9:
    case 10:
        if (GlobalDrawConfig) GlobalDrawConfig->SetSelMode(SelectMode);
        TurnQuarter(Code == 9);
        EndCommand();
        DrawWnd->RefreshView(0.02);
        break;
    default: break;
    }
    UpdateControls();
}

void TF_PicMan::NewGraphObject(int32_t Mode, int32_t X, int32_t Y, TLayer*& Layer, TGraphObject*& Object,
                               bool& Extended)
{
    Layer = nullptr;
    Object = nullptr;
    if (Mode != SegmentMode || CurrentCommand == 0) return;
    CommandsLayer->Clear();
    if (CurrentCommand == 5) {
        if (GlobalDrawConfig) GlobalDrawConfig->CropSelMode = true;
        Object = new TCropObject(X, Y, X, Y, 5, false, FPicture, false);
    } else if (CurrentCommand <= 4) {
        Object = new TPicManCommandObject(X, Y, X, Y, CurrentCommand);
    } else return;
    Layer = CommandsLayer;
    Extended = true;
    if (GlobalDrawConfig) GlobalDrawConfig->SelMode = SelectMode;
    SB_CommandExecute->SetEnabled(true);
}

bool TF_PicMan::AcceptValue()
{
    double v = 0;
    std::string text = ED_CommandPar->GetCaption();
    for (char& c : text)
        if (c == ',') c = '.';
    const bool parsed = TryStrToFloat(text, v, ".");
    if (CurrentCommand == 8) {
        if (!TDM_GraphPictureManager::AngleValid(parsed ? v : EmptyReal, true)) return false;
        Angle = v;
    } else {
        if (!TDM_GraphPictureManager::DimValid(parsed ? v : EmptyReal, true)) return false;
        (CurrentCommand == 1 ? HDim : VDim) = v;
    }
    return true;
}

bool TF_PicMan::ScalePicture(bool Width, int32_t D)
{
    if (!AcceptValue()) return false;
    if (std::abs(D) < 2) {
        ShowErrorById(Width ? 2287 : 2288);
        return false;
    }
    const double side = Width ? FPicture->DX : FPicture->DY;
    if (0.2 * std::fabs(side) > std::abs(D) && ConfirmById(Width ? 2285 : 2286) != mbrYes) return false;
    const double factor = (Width ? HDim : VDim) / std::abs(D) * 100;
    const int32_t nw = Width || ScaleProp ? RoundRealToInt(FPicture->DX * factor) : FPicture->DX;
    const int32_t nh = !Width || ScaleProp ? RoundRealToInt(FPicture->DY * factor) : FPicture->DY;
    if (std::abs(nw) > DrawAreaLimit || std::abs(nh) > DrawAreaLimit) {
        ShowErrorFmtById(2289, {DrawAreaLimit / 100, DrawAreaLimit / 100});
        return false;
    }
    FPicture->DX = nw;
    FPicture->DY = nh;
    FPicture->RecalcLine();
    return true;
}

bool TF_PicMan::AlignPicture(bool Horizontal, double DX, double DY)
{
    const double L = std::sqrt(DX * DX + DY * DY);
    if (L < 2) {
        ShowErrorById(Horizontal ? 2278 : 2279);
        return false;
    }
    const double side = Horizontal ? FPicture->DX : FPicture->DY;
    if (0.2 * std::fabs(side) > L && ConfirmById(Horizontal ? 2280 : 2281) != mbrYes) return false;
    const double a = TDM_GraphPictureManager::AlignAngle(Horizontal, DX, DY);
    return FPicture->RotateRaster(a);
}

bool TF_PicMan::CropPicture()
{
    auto* crop = CommandsLayer->Count() > 0 ? dynamic_cast<TCropObject*>(CommandsLayer->Object(0)) : nullptr;
    auto* raster = dynamic_cast<TRIPImage*>(FPicture->GetGraphic());
    if (!crop || !raster || !raster->SelectInLibrary()) return false;
    const double sx = std::fabs(double(FPicture->DX) / RIPGetWidth());
    const double sy = std::fabs(double(FPicture->DY) / RIPGetHeight());
    const int32_t l = RoundRealToInt((crop->X - FPicture->X) / sx), t = RoundRealToInt((crop->Y - FPicture->Y) / sy);
    const int32_t r = RoundRealToInt((double(crop->X) + crop->DX - FPicture->X) / sx);
    const int32_t b = RoundRealToInt((double(crop->Y) + crop->DY - FPicture->Y) / sy);
    if (!RIPCrop(l, t, r, b, 0)) return false;
    // The library cuts the rectangle to the picture: the object takes the size it kept.
    const int32_t w = RIPGetWidth(), h = RIPGetHeight();
    raster->StoreFromLibrary();
    FPicture->DX = RoundRealToInt(w * sx);
    FPicture->DY = RoundRealToInt(h * sy);
    FPicture->RecalcLine();
    return true;
}

void TF_PicMan::FlipOrMirror(bool Flip)
{
    if (auto* raster = dynamic_cast<TRIPImage*>(FPicture->GetGraphic())) {
        if (!raster->SelectInLibrary()) return;
        if (Flip) RIPFlip();
        else RIPMirror();
        raster->StoreFromLibrary();
    } else if (IsVectorLike(FPicture)) {
        if (Flip) {
            FPicture->Y += FPicture->DY;
            FPicture->DY = -FPicture->DY;
        } else {
            FPicture->X += FPicture->DX;
            FPicture->DX = -FPicture->DX;
        }
        FPicture->RecalcLine();
    }
    VectPicture->RepaintWindows();
}

void TF_PicMan::TurnQuarter(bool Left)
{
    if (!FPicture->IsRasterImage()) return;
    FPicture->RotateRaster(Left ? -90 : 90);
    VectPicture->RepaintWindows();
}

void TF_PicMan::AfterChange()
{
    FPicture->ClampPictureToLimits();
    EndCommand();
    DrawWnd->RefreshView(0.02);
}

bool TF_PicMan::ExecuteCommand()
{
    TWaitCursor wait;
    TPicManCommandObject* seg =
        CommandsLayer->Count() > 0 ? dynamic_cast<TPicManCommandObject*>(CommandsLayer->Object(0)) : nullptr;
    bool ran = false;
    switch (CurrentCommand) {
    case 1:
    case 2:
        ran = seg && ScalePicture(CurrentCommand == 1, CurrentCommand == 1 ? seg->DX : seg->DY);
        break;
    case 3:
    case 4: ran = seg && AlignPicture(CurrentCommand == 3, seg->DX, seg->DY); break;
    case 5: ran = CropPicture(); break;
    case 8: ran = AcceptValue() && FPicture->RotateRaster(Angle); break;
    default: break;
    }
    if (ran) AfterChange();
    return ran;
}

void TF_PicMan::ConvertTo(uint8_t Format)
{
    if (!FPicture || !FPicture->ConvertToRasterFormat(Format)) return;
    (Format == 6 ? Btn_ConvertToJPG : Btn_ConvertToTif)->SetEnabled(false);
    SetPicture(FPicture);
}

void TF_PicMan::ScaleDXF()
{
    auto* vector = FPicture ? dynamic_cast<TVIPImage*>(FPicture->GetGraphic()) : nullptr;
    if (!vector) return;
    uint8_t units = vector->Units;
    if (!AskDrawingUnits(units, vector->GetWidth(), vector->GetHeight())) return;
    P_Converting->SetVisible(true);
    vector->SetUnits(units);
    vector->CalcSize(true);
    FPicture->DX = RoundRealToInt(vector->GetWidth() * vector->Scale);
    FPicture->DY = RoundRealToInt(vector->GetHeight() * vector->Scale);
    FPicture->RecalcLine();
    P_Converting->SetVisible(false);
    VectPicture->RepaintWindows();
}

void TF_PicMan::FormClose(TCloseAction&)
{
    if (GlobalDrawConfig) {
        GlobalDrawConfig->CropSelMode = false;
        GlobalDrawConfig->SetSelMode(SelectMode);
    }
    if (FPicture) FPicture->SetColorMode(FSavedColorMode);
    if (GetModalResult() == mrOk && (!FPicture || !FPicture->GetGraphic())) SetModalResult(mrCancel);
}
