#include "model/WizStrData.h"

#include "foundation/StreamValues16.h"

void TKondInfoItem::Load(TObjectStream16& s)
{
    Height = ReadReal48Value16(s);
    Thickness = ReadReal48Value16(s);
}

void TKondInfoItem::Store(TObjectStream16& s)
{
    WriteReal48Value16(s, Height);
    WriteReal48Value16(s, Thickness);
}

TWizStrData::TWizStrData() : Items(std::make_unique<TCollection16>(10)) { RebuildItems(); }

void TWizStrData::SetDefaults()
{
    Count = 5;
    Length = 50.0;
    Height = 3.0;
    Thickness = 0.3;
    AddMarks = true;
    AutoScale = true;
    Scale = 1.0;
    RebuildItems();
}

void TWizStrData::RebuildItems()
{
    Items->FreeAll();
    for (int32_t i = 0; i < Count; ++i) {
        auto* item = new TKondInfoItem();
        item->Height = Height;
        item->Thickness = Thickness;
        Items->AtInsert(Items->GetCount(), item);
    }
}

void TWizStrData::Load(TObjectStream16& s)
{
    s.ReadBuffer(&Count, 4);
    Length = ReadReal48Value16(s);
    Height = ReadReal48Value16(s);
    Thickness = ReadReal48Value16(s);
    uint8_t flag = 0;
    s.ReadBuffer(&flag, 1);
    AddMarks = flag != 0;
    s.ReadBuffer(&flag, 1);
    AutoScale = flag != 0;
    Scale = ReadReal48Value16(s);
    Items->Load(s);
}

void TWizStrData::Store(TObjectStream16& s)
{
    s.WriteBuffer(&Count, 4);
    WriteReal48Value16(s, Length);
    WriteReal48Value16(s, Height);
    WriteReal48Value16(s, Thickness);
    const uint8_t marks = AddMarks ? 1 : 0, autoScale = AutoScale ? 1 : 0;
    s.WriteBuffer(&marks, 1);
    s.WriteBuffer(&autoScale, 1);
    WriteReal48Value16(s, Scale);
    Items->Store(s);
}

void RegisterWizStrData()
{
    RegisterStreamClass16(StreamClass16<TKondInfoItem>());
    RegisterStreamClass16(StreamClass16<TWizStrData>());
}

// ---------------------------------------------------------------- the storeys wizard

#include <algorithm>

#include "datafw/NumEdit.h"
#include "tables/Pulldbtn16.h"
#include "drawing16/FZoomPullDown.h"
#include "drawing16/BasgrobjLevels.h"
#include "drawing16/DrawWnd.h"
#include "drawing16/FWizStr.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/MsgBox16.h"
#include "model/GrHvobj.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/SysUtils.h"
#include "tables/Tab16.h"

namespace {

constexpr int32_t WizStrLimit = 32000;
constexpr double WizStrMinHeight = 0.5, WizStrMaxHeight = 20, WizStrMinThickness = 0.05, WizStrMaxThickness = 1;
constexpr int WizStrMsgHeight = 55152, WizStrMsgThickness = 55154, WizStrMsgLength = 55155, WizStrMsgCount = 55156;
const char* const WizStrMarksName = "Rzędne";
const char* const WizStrMarksAltName = "Rzкdne";
const char* const WizStrSlabsName = "Stropy";

int32_t WizStrUnits(double metres) { return static_cast<int32_t>(Round(metres * 100)); }

TNumEdit* WizStrEdit(TWinControl* parent, TComponent* owner, int top, double lo, double hi, double step, int decimals,
                     int message)
{
    auto* e = new TNumEdit(owner);
    e->SetParent(parent);
    e->SetBounds(130, top, 60, 21);
    e->ValMin = lo;
    e->ValMax = hi;
    e->Increment = step;
    e->SetNumFP(static_cast<uint8_t>(decimals));
    e->SetNumLen(6);
    e->Required = true;
    e->SetBtnStyle(btnsSpin);
    e->ErrorMsg = LoadResStr16(message);
    return e;
}

void WizStrLabel(TWinControl* parent, TComponent* owner, int left, int top, const char* caption)
{
    auto* l = new TLabel(owner);
    l->SetParent(parent);
    l->SetBounds(left, top + 3, 120, 16);
    l->SetCaption(caption);
}

TLayer16* WizStrLayer(TVectPicture16& picture, const char* name, const char* alt)
{
    if (TLayer16* found = picture.FindLayer(name, alt ? alt : "")) return found;
    // A wizard run without an installation drawing still has somewhere to draw.
    auto layer = std::make_unique<TLayer16>(nullptr);
    layer->NameStr = name;
    TLayer16* made = layer.get();
    picture.AddLayer(std::move(layer));
    return made;
}

bool WizStrHasZeroMark(TVectPicture16* picture)
{
    TLayer16* marks = picture ? picture->FindLayer(WizStrMarksName, WizStrMarksAltName) : nullptr;
    for (int32_t i = 0; marks && i < marks->Count(); ++i)
        if (marks->At(i)->ObjectKind == okZeroLevelMark16) return true;
    return false;
}

}  // namespace

TFWizStropy::TFWizStropy(TComponent* owner, TWizStrData& data, TVectPicture16* installation)
    : TForm(owner), Picture(std::make_unique<TVectPicture16>(nullptr)), StrData(data), FInstallation(installation)
{
    SetCaption("Создание системы перекрытий");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientSize(602, 423);
    HelpContext = 60500;
    OnShow = [this](TObject* s) { FormShow(s); };
    OnCloseQuery = [this](TObject* s, bool& can) { FormCloseQuery(s, can); };
    OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
        if (key == VK_ESCAPE) SetModalResult(mrCancel);
    };
    KeyPreview = true;

    P_Rysunek = new TPanel(this);
    P_Rysunek->SetParent(this);
    P_Rysunek->SetBounds(0, 0, 602, 230);
    Picture->UseRegions = false;
    DrawWnd1 = new TDrawWnd16(this);
    DrawWnd1->SetParent(P_Rysunek);
    DrawWnd1->SetAlign(alClient);
    DrawWnd1->Hint = "|Просмотр рисунка перекрытий.";
    DrawWnd1->Snap = 5;
    DrawWnd1->SnapOn = true;
    DrawWnd1->SetPicture(Picture.get());
    DrawWnd1->OnScaleChange = [this](TObject*, double, double, int32_t, int32_t) {
        if (DrawWnd1->Scale > 0) PullDownSBtnZoom->SetCaption(Format("%3.0f", {100.0 / DrawWnd1->Scale}) + " %");
    };

    auto* guesses = new TGroupBox(this);
    guesses->SetParent(this);
    guesses->SetBounds(4, 234, 200, 140);
    guesses->SetCaption("Предполагаемые данные");
    WizStrLabel(guesses, this, 6, 18, "Число перекрытий");
    ED_NKond = WizStrEdit(guesses, this, 18, 1, 50, 1, 0, WizStrMsgCount);
    WizStrLabel(guesses, this, 6, 44, "Длина перекрытий");
    Ed_LStr = WizStrEdit(guesses, this, 44, 0.5, 320, 1, 2, WizStrMsgLength);
    WizStrLabel(guesses, this, 6, 70, "Высота этажей");
    ED_HKond = WizStrEdit(guesses, this, 70, WizStrMinHeight, WizStrMaxHeight, 0.05, 2, WizStrMsgHeight);
    WizStrLabel(guesses, this, 6, 96, "Толщина перекрытий");
    ED_Hstr = WizStrEdit(guesses, this, 96, WizStrMinThickness, WizStrMaxThickness, 0.05, 2, WizStrMsgThickness);
    for (TNumEdit* e : {ED_NKond, Ed_LStr, ED_HKond, ED_Hstr}) e->OnExit = [this, e](TObject*) { EditExit(e); };
    CB_AddKoty = new TCheckBox(this);
    CB_AddKoty->SetParent(guesses);
    CB_AddKoty->SetBounds(6, 120, 180, 17);
    CB_AddKoty->SetCaption("Поставить отметки");
    CB_AddKoty->Hint = "|Выдели, если хочешь, чтобы программа расставила отметки на перекрытиях.";
    CB_AddKoty->OnClick = [this](TObject*) {
        if (Ready) RebuildPreview();
    };

    auto* zoom = new TGroupBox(this);
    zoom->SetParent(this);
    zoom->SetBounds(4, 376, 200, 44);
    zoom->SetCaption("Масштаб рисунка");
    PullDownSBtnZoom = new TPullDownSBtn16(this);
    PullDownSBtnZoom->SetParent(zoom);
    PullDownSBtnZoom->SetBounds(6, 16, 60, 22);
    PullDownSBtnZoom->SetCaption("100 %");
    PullDownSBtnZoom->Hint = "|Выбор масштаба просмотра рисунка перекрытий.";
    PullDownSBtnZoom->OnPullDown = [this](TObject*, int, int, int, int) { ShowZoomPullDown(PullDownSBtnZoom, DrawWnd1); };
    CB_AutoScale = new TCheckBox(this);
    CB_AutoScale->SetParent(zoom);
    CB_AutoScale->SetBounds(74, 19, 120, 17);
    CB_AutoScale->SetCaption("Автомасштаб");
    CB_AutoScale->Hint = "|Выдели, если хочешь, чтобы программа автоматически устанавливала масштаб просмотра перекрытий.";
    CB_AutoScale->OnClick = [this](TObject*) {
        if (Ready && CB_AutoScale->GetChecked()) RebuildPreview();
    };

    P_Tabela = new TPanel(this);
    P_Tabela->SetParent(this);
    P_Tabela->SetBounds(210, 234, 280, 186);
    TabData = new TTabData16(this);
    TabData->SetHeaderLines({" Этаж ¦H этажа¦ D перек", "      ¦  [м ] ¦   [м]  "});
    TabData->OnGetCount = [this](TObject*, int32_t& n) { n = StrData.ItemCount(); };
    TabData->OnGetLine = [this](TObject*, int32_t r, std::string& l) { TabDataGetLine(r, l); };
    TabData->OnGetHint = [this](TObject*, int32_t, int32_t c, std::string& h) { TabDataGetHint(c, h); };
    TabData->OnCheckCell = [this](TObject*, int32_t r, int32_t c, const std::string& text, const std::string&,
                                  bool& ok) { TabDataCheckCell(r, c, text, ok); };
    Tab = new TTab16(this);
    Tab->SetParent(P_Tabela);
    Tab->SetAlign(alClient);
    Tab->SetTabData(TabData);

    const auto button = [this](int top, const char* caption, int result) {
        auto* b = new TButton(this);
        b->SetParent(this);
        b->SetBounds(500, top, 94, 25);
        b->SetCaption(caption);
        b->ModalResult = result;
        return b;
    };
    Btn_OK = button(240, "OK", mrOk);
    Btn_OK->SetDefault(true);
    Btn_Cancel = button(272, "Отмена", mrCancel);
    Btn_Cancel->Cancel = true;
    Btn_Help = button(304, "&Справка", mrNone);
}

TFWizStropy::~TFWizStropy()
{
    // The controls outlive this part of the form while it is taken down: they call nothing here.
    OnShow = nullptr;
    OnCloseQuery = nullptr;
    DrawWnd1->OnScaleChange = nullptr;
    for (TNumEdit* e : {ED_NKond, Ed_LStr, ED_HKond, ED_Hstr}) e->OnExit = nullptr;
    CB_AddKoty->OnClick = nullptr;
    CB_AutoScale->OnClick = nullptr;
    DrawWnd1->SetPicture(nullptr);
}

void TFWizStropy::ToForm()
{
    ED_NKond->SetValue(StrData.Count);
    Ed_LStr->SetValue(StrData.Length);
    ED_HKond->SetValue(StrData.Height);
    ED_Hstr->SetValue(StrData.Thickness);
    CB_AddKoty->SetChecked(StrData.AddMarks);
    CB_AutoScale->SetChecked(StrData.AutoScale);
    DrawWnd1->SetScale(StrData.Scale);
}

void TFWizStropy::FromForm()
{
    StrData.Count = static_cast<int32_t>(Round(ED_NKond->GetValue()));
    StrData.Length = Ed_LStr->GetValue();
    StrData.Height = ED_HKond->GetValue();
    StrData.Thickness = ED_Hstr->GetValue();
    StrData.AddMarks = CB_AddKoty->GetChecked();
    StrData.AutoScale = CB_AutoScale->GetChecked();
    StrData.Scale = DrawWnd1->Scale;
}

bool TFWizStropy::ValidateEdits()
{
    // Leaving by the cancel button tests nothing.
    if (GetActiveControl() == Btn_Cancel) return false;
    for (TNumEdit* e : {ED_NKond, Ed_LStr, ED_HKond, ED_Hstr})
        if (!e->CheckValue(true)) return false;
    return true;
}

void TFWizStropy::EditExit(TNumEdit* edit)
{
    if (!ValidateEdits()) return;
    const double v = edit->GetValue();
    if (edit == ED_NKond) {
        const auto count = static_cast<int32_t>(Round(v));
        if (count == StrData.Count) return;
        StrData.Count = count;
    } else if (edit == Ed_LStr) {
        if (v == StrData.Length) return;
        StrData.Length = v;
        RebuildPreview();
        return;
    } else if (edit == ED_HKond) {
        if (v == StrData.Height) return;
        StrData.Height = v;
    } else {
        if (v == StrData.Thickness) return;
        StrData.Thickness = v;
    }
    // A new count or default resets every storey.
    StrData.RebuildItems();
    RebuildPreview();
}

void TFWizStropy::RebuildPreview()
{
    if (!MarksLayer || !SlabsLayer) return;
    MarksLayer->FreeAll();
    SlabsLayer->FreeAll();
    const int32_t n = std::min(StrData.ItemCount(), static_cast<int32_t>(Round(ED_NKond->GetValue())));
    int64_t height = 0;
    for (int32_t i = 0; i < n; ++i) height += WizStrUnits(StrData.Item(i)->Height);
    if (n > 0) height += WizStrUnits(StrData.Item(0)->Thickness);
    const int32_t L = std::min(WizStrUnits(Ed_LStr->GetValue()), WizStrLimit);
    const auto H = static_cast<int32_t>(std::min<int64_t>(height, WizStrLimit));
    const int32_t x0 = -static_cast<int32_t>(Round(L / 2.0));
    int32_t y = static_cast<int32_t>(Round(H / 2.0));
    const bool zeroElsewhere = WizStrHasZeroMark(FInstallation);
    Picture->SetUpdating(true);
    for (int32_t i = 0; i < n; ++i) {
        // The slab's upper edge lies half a thickness of the storey below above the level line
        // (the top storey's for the lowest slab).
        const double below = StrData.Item(i > 0 ? i - 1 : n - 1)->Thickness;
        const int32_t E = y - static_cast<int32_t>(Round(WizStrUnits(below) / 2.0));
        if (E < -WizStrLimit / 2) break;
        SlabsLayer->AddObject(new TStropObject(x0, E, x0 + L, E + WizStrUnits(StrData.Item(i)->Thickness)));
        if (CB_AddKoty->GetChecked()) {
            if (i == 0 && !zeroElsewhere)
                MarksLayer->AddObject(new v16::TKota0Object(x0 + 20, E));
            else
                MarksLayer->AddObject(new v16::TKotaObject(x0 + 20, E));
        }
        y -= WizStrUnits(StrData.Item(i)->Height);
    }
    Picture->SetUpdating(false);
    if (CB_AutoScale->GetChecked())
        DrawWnd1->ZoomAll();
    else
        DrawWnd1->Invalidate();
    TabData->DataChanged();
}

void TFWizStropy::FormShow(TObject*)
{
    ToForm();
    MarksLayer = WizStrLayer(*Picture, WizStrMarksName, WizStrMarksAltName);
    SlabsLayer = WizStrLayer(*Picture, WizStrSlabsName, nullptr);
    RebuildPreview();
    Ready = true;
    Picture->SetViewOnly(true);
}

void TFWizStropy::FormCloseQuery(TObject*, bool&)
{
    if (GetModalResult() != mrOk) return;
    Picture->CopyPictureToClipboard();
    FromForm();
}

void TFWizStropy::TabDataGetLine(int32_t row, std::string& line)
{
    const int32_t count = StrData.ItemCount();
    const int32_t storey = count - row;
    if (storey < 1 || storey > count) {
        line.clear();
        return;
    }
    const TKondInfoItem& item = *StrData.Item(storey - 1);
    line = "%R" + Format("%4d", {storey}) + "  ¦" + Format("%5.2f", {item.Height}) + "  ¦" +
           Format("%6.2f", {item.Thickness}) + "  ";
}

void TFWizStropy::TabDataGetHint(int32_t col, std::string& hint)
{
    static const int ids[] = {55147, 55149, 55150};
    if (col >= 0 && col <= 2) hint = LoadResStr16(ids[col]);
}

void TFWizStropy::TabDataCheckCell(int32_t row, int32_t col, const std::string& text, bool& ok)
{
    ok = false;
    const int32_t count = StrData.ItemCount();
    const int32_t storey = count - row;
    if (col == 0) {
        ok = true;
        return;
    }
    if ((col != 1 && col != 2) || storey < 1 || storey > count) return;
    const bool heightCol = col == 1;
    const std::string trimmed = Trim(text);
    double value = 0;
    if (trimmed.empty()) {
        TNumEdit* edit = heightCol ? ED_HKond : ED_Hstr;
        value = Trim(edit->GetText()).empty() ? (heightCol ? 3.0 : 0.3) : edit->GetValue();
    } else if (!TryStrToFloat(StringReplace(trimmed, ",", ".", rfReplaceAll), value, ".")) {
        return;
    }
    const double lo = heightCol ? WizStrMinHeight : WizStrMinThickness;
    const double hi = heightCol ? WizStrMaxHeight : WizStrMaxThickness;
    if (value < lo || value > hi) {
        ShowErrorFmtId(heightCol ? WizStrMsgHeight : WizStrMsgThickness, {value, lo, hi});
        return;
    }
    ok = true;
    TKondInfoItem& item = *StrData.Item(storey - 1);
    double& field = heightCol ? item.Height : item.Thickness;
    if (field == value) return;
    field = value;
    RebuildPreview();
}
