/*
 * Asks for the length unit of a CAD drawing and shows a notice while one is read. AskPictureUnits
 * hands the form the drawing's size and a starting unit, has CB_UnitsChange write the size text,
 * and runs the form modally. The combo box index is the unit number throughout: in the settings,
 * in the conversion to centimetres and in the answer to the caller. ShowLoadDWGWait works apart
 * from this and keeps its window in WaitNotice between calls.
 */
#include "graph/FPictureUnits.h"

#include <algorithm>
#include <memory>

#include "foundation/Formatting.h"
#include "foundation/MsgBox.h"
#include "foundation/Settings.h"
#include "graph/DrawWndConfig.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/StringList.h"

namespace {

constexpr uint32_t msgNoUnit = 2249;
constexpr uint32_t msgMetreSign = 3096;
// The drawing area's reach, centimetres.
constexpr double PictureUnitsLimit = 32000;

std::string TrimBlanks(std::string s)
{
    // A string of blanks alone comes out empty: the first erase removes it whole, and the second
    // then starts at npos + 1, which is 0.
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// Created without an owner component, so this pointer alone decides how long the notice lives.
std::unique_ptr<TF_LoadDWGWait> WaitNotice;

}  // namespace

TF_PictureUnits::TF_PictureUnits(TComponent* AOwner) : TdxBar_Form(AOwner)
{
    SetName("F_PictureUnits");
    SetCaption("Единицы измерения");
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu);
    SetPosition(poScreenCenter);
    HelpContext = 62210;
    SetClientWidth(400);
    SetClientHeight(150);

    Label1 = new TLabel(this);
    Label1->SetName("Label1");
    Label1->SetParent(this);
    Label1->SetCaption("Выбор единиц измерения, в которых нарисован рисунок");
    Label1->SetBounds(8, 8, 384, 16);
    CB_Units = new TComboBox(this);
    CB_Units->SetName("CB_Units");
    CB_Units->SetParent(this);
    CB_Units->SetStyle(csDropDownList);
    CB_Units->SetBounds(8, 28, 384, 24);
    // The order of the captions is the unit number, which is also stored in the settings, so a new
    // unit can only go at the end without changing the meaning of saved values.
    for (const char* caption : {"Милиметры [мм]", "Сантиметры [см]", "Метры [м]", "Дюймы [\"]", "Футы [ft]"})
        CB_Units->Items->Add(caption);
    CB_Units->OnChange = [this](TObject*) { CB_UnitsChange(); };
    L_Dim = new TLabel(this);
    L_Dim->SetName("L_Dim");
    L_Dim->SetParent(this);
    L_Dim->SetCaption("Размеры рисунка в масштабе 1:1");
    L_Dim->SetBounds(8, 62, 200, 16);
    L_Dim2 = new TLabel(this);
    L_Dim2->SetName("L_Dim2");
    L_Dim2->SetParent(this);
    L_Dim2->SetAutoSize(false);
    L_Dim2->SetCaption("[м]");
    L_Dim2->SetBounds(8, 82, 384, 16);

    auto button = [this](const std::string& Name, const std::string& Caption, int Left, int Result) {
        auto* b = new TButton(this);
        b->SetName(Name);
        b->SetParent(this);
        b->SetCaption(Caption);
        b->SetBounds(Left, 114, 96, 25);
        b->ModalResult = Result;
        return b;
    };
    Btn_Ok = button("Btn_Ok", "OK", 8, mrOk);
    Btn_Ok->SetDefault(true);
    Btn_Cancel = button("Btn_Cancel", "&Закрыть", 117, mrCancel);
    Btn_Cancel->Cancel = true;
    Btn_Help = button("Btn_Help", "Справка", 226, mrNone);

    OnCloseQuery = [this](TObject*, bool& CanClose) { FormCloseQuery(CanClose); };
    OnClose = [this](TObject*, TCloseAction&) { SaveFormPosition(this, 1); };
    RestoreFormPosition(this, 1);
}

TF_PictureUnits::~TF_PictureUnits() = default;

void TF_PictureUnits::CB_UnitsChange()
{
    const int unit = CB_Units->GetItemIndex();
    if (unit < 0) return;
    // Centimetres are what the limit is compared with; the text divides them by 100, so 1250 cm is
    // shown as 12.5 metres.
    const double wcm = static_cast<double>(PictureUnitsToCm(static_cast<uint8_t>(unit), DrawingWidth));
    const double hcm = static_cast<double>(PictureUnitsToCm(static_cast<uint8_t>(unit), DrawingHeight));
    L_Dim2->SetCaption(TrimBlanks(RealToText(7, 1, wcm / 100)) + " X " + TrimBlanks(RealToText(7, 1, hcm / 100)) + " [" +
                       LoadStr(msgMetreSign) + "]");
    // The limit itself still fits: 32000 cm, or 320 m, keeps the normal colour. Red is a warning
    // and does not hold back OK.
    L_Dim2->Font->SetColor(wcm <= PictureUnitsLimit && hcm <= PictureUnitsLimit ? clWindowText : clRed);
}

void TF_PictureUnits::FormCloseQuery(bool& CanClose)
{
    // Only OK without a unit is held back; cancelling closes the window whatever the list shows.
    if (GetModalResult() != mrOk || CB_Units->GetItemIndex() >= 0) return;
    CanClose = false;
    ShowErrorById(msgNoUnit);
    CB_Units->SetFocus();
}

TF_LoadDWGWait::TF_LoadDWGWait(TComponent* AOwner) : TForm(AOwner)
{
    SetName("F_LoadDWGWait");
    SetBorderStyle(bsNone);
    SetBorderIcons(0);
    SetFormStyle(fsStayOnTop);
    SetPosition(poScreenCenter);
    SetColor(clInfoBk);
    SetClientWidth(320);
    SetClientHeight(60);
    Panel1 = new TPanel(this);
    Panel1->SetName("Panel1");
    Panel1->SetParent(this);
    Panel1->SetAlign(alClient);
    Panel1->SetBevelInner(bvRaised);
    Panel1->SetBevelOuter(bvLowered);
    Panel1->Font->SetStyle(fsBold);
    Panel1->SetColor(clInfoBk);
    Panel1->SetCaption("Считывание рисунка. Пожалуйста ожидайте.");
}

bool AskPictureUnits(uint8_t& Units, double Width, double Height)
{
    uint8_t start = Units;
    if (start == 255) start = SettingsReadByte("Picture", "DWGUnits", 1, 2);
    TF_PictureUnits form(nullptr);
    form.DrawingWidth = Width;
    form.DrawingHeight = Height;
    // A starting value above 4 has no caption, so the list opens with nothing selected and OK is
    // refused until a unit is picked.
    form.CB_Units->SetItemIndex(start <= 4 ? start : -1);
    // Must follow the two size fields, which it reads; with no unit selected it returns early and
    // leaves the bare caption from the constructor.
    form.CB_UnitsChange();
    if (form.ShowModal() != mrOk) return false;
    Units = static_cast<uint8_t>(form.CB_Units->GetItemIndex());
    SettingsWriteByte(Units, "Picture", "DWGUnits", 1);
    return true;
}

void ShowLoadDWGWait(bool Show)
{
    if (!Show) {
        WaitNotice.reset();
        return;
    }
    WaitNotice = std::make_unique<TF_LoadDWGWait>(nullptr);
    WaitNotice->Show();
    // Paints at once, because the caller goes on to a long job during which no paint message would
    // be handled.
    WaitNotice->Repaint();
}
