#include "catalogs/UFRadCalcPage.h"

#include <string>

#include "catalog/CatItemPages.h"
#include "catalogs/CatUFRadiators.h"
#include "catalogs/DMCatUFRadiators.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBCheck.h"
#include "datafw/JwDBEdit.h"
#include "datafw/JwDBLabels.h"
#include "foundation/EmptyValues.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/StdCtrls.h"
#include "foundation/ValueScope.h"

namespace {

constexpr int kRow = 22;

const char* const kDataFields[] = {"PF_RoomSymbol", "PF_RoomDescription", "PF_Remarks", "PF_Ts", "PF_dT",
                                   "PF_TiTop", "PF_Tibottom", "PF_Dn", "PF_B", "PF_Qo", "PF_F", "PF_L", "PF_Lcon"};
const char* const kBorderFields[] = {"PF_Bb", "PF_Qob", "PF_Fb", "PF_Lb"};
const char* const kResultFields[] = {"PF_RTop", "PF_RBottom", "PF_Qtop", "PF_Qbottom", "PF_Alfatop",
                                     "PF_Alfabottom", "PF_Ttop", "PF_Tbottom", "PF_Qtopb", "PF_Qbottomb",
                                     "PF_Ttopb", "PF_Tbottomb", "PF_Fc", "PF_Lc", "PF_Qoc", "PF_G", "PF_dP"};
// The data whose change calls for the calculation; the border zone's switch has its own.
const char* const kCalcInputs[] = {"PF_Ts", "PF_dT", "PF_TiTop", "PF_Tibottom", "PF_Dn", "PF_B", "PF_Qo", "PF_F",
                                   "PF_L", "PF_Lcon", "PF_Bb", "PF_Qob", "PF_Fb", "PF_Lb"};

// The index of the typed field among the group: the one on the window colour.
uint8_t TypedIndex(const std::vector<TCustomJwField*>& Group, uint8_t Current)
{
    for (size_t i = 0; i < Group.size() && i < 3; ++i)
        if (Group[i]->GetBackGroundColor() == clWindow) return static_cast<uint8_t>(i);
    return Current;
}

}  // namespace

TP_UFRadCalc::TP_UFRadCalc(TComponent* AOwner, TDM_CatUFRadiators* Module) : TPanel(AOwner), FModule(Module)
{
    SetName("P_UFRadCalc");
    SetBevelOuter(bvNone);
    SetBounds(0, 0, 700, 380);
    int top = 4;
    for (const char* name : kDataFields) {
        AddRow(this, Module->CalcField(name), 4, top, 100);
        top += kRow;
    }
    CB_BorderZone = NewItemFormControl<TJwDBCheckBox>(this, "CB_BorderZone", 240, 4, 200, 18);
    CB_BorderZone->SetJwField(Module->CalcField("PF_BorderZone"));
    CB_BorderZone->OnChange = [this](TObject*, bool) { RefreshControls(); };
    top = 4 + kRow;
    for (const char* name : kBorderFields) {
        AddRow(this, Module->CalcField(name), 240, top, 60);
        top += kRow;
    }
    Img_BorderZone = NewItemFormControl<TPaintBox>(this, "Img_BorderZone", 244, top + 4, 160, 110);
    Img_BorderZone->OnPaint = [this](TObject*) { PaintBorderZone(); };
    Btn_Print = NewItemFormControl<TButton>(this, "Btn_Print", 244, top + 124, 100, 23);
    Btn_Print->OnClick = [this](TObject*) { FModule->PrintCalcResults(); };
    top = 4;
    for (const char* name : kResultFields) {
        AddRow(this, Module->ResField(name), 440, top, 80);
        top += kRow - 1;
    }

    FMain = {Module->CalcField("PF_Qo"), Module->CalcField("PF_F"), Module->CalcField("PF_L")};
    FBorder = {Module->CalcField("PF_Qob"), Module->CalcField("PF_Fb"), Module->CalcField("PF_Lb"),
               Module->CalcField("PF_Lcon")};
    ColourGroup(FMain, FMain[Module->EntryMode < 3 ? Module->EntryMode : 0]);
    ColourGroup(FBorder, FBorder[Module->EntryModeB < 3 ? Module->EntryModeB : 0]);
    for (const TEntry& e : FEdits)
        for (TCustomJwField* f : FMain)
            if (e.Field == f) e.Edit->OnEnter = [this, f](TObject*) { EnterField(f); };
    for (const TEntry& e : FEdits)
        for (TCustomJwField* f : FBorder)
            if (e.Field == f) e.Edit->OnEnter = [this, f](TObject*) { EnterField(f); };
    for (const char* name : kCalcInputs) {
        TCustomJwField* f = Module->CalcField(name);
        f->OnChange = [this](TCustomJwField*) { CalcDataChange(); };
        FHooked.push_back(f);
    }
    RefreshControls();
}

TP_UFRadCalc::~TP_UFRadCalc()
{
    for (TCustomJwField* f : FHooked) f->OnChange = nullptr;
}

void TP_UFRadCalc::AddRow(TWinControl* Parent, TCustomJwField* Field, int Left, int Top, int LabelWidth)
{
    const std::string name = Field->GetName().substr(3);
    auto* label = NewItemFormControl<TJwDBCaptionLabel>(Parent, ("L_" + name).c_str(), Left, Top + 3, LabelWidth, 16);
    label->SetJwField(Field);
    auto* edit = NewItemFormControl<TJwDBEdit>(Parent, ("ED_" + name).c_str(), Left + LabelWidth + 4, Top, 110, 21);
    edit->SetJwField(Field);
    FEdits.push_back({edit, Field});
}

TJwDBEdit* TP_UFRadCalc::Edit(const char* FieldName) const
{
    for (const TEntry& e : FEdits)
        if (e.Field->GetName() == FieldName) return e.Edit;
    return nullptr;
}

void TP_UFRadCalc::ColourGroup(const std::vector<TCustomJwField*>& Group, TCustomJwField* Typed)
{
    // The connections count with the border zone's length.
    const bool lengthTyped = Group.size() > 3 && (Typed == Group[2] || Typed == Group[3]);
    for (size_t i = 0; i < Group.size(); ++i) {
        const bool typed = Group[i] == Typed || (lengthTyped && i >= 2);
        Group[i]->SetBackGroundColor(typed ? clWindow : UFCalculatedColor);
    }
}

void TP_UFRadCalc::EnterField(TCustomJwField* Field)
{
    const bool main = Field == FMain[0] || Field == FMain[1] || Field == FMain[2];
    ColourGroup(main ? FMain : FBorder, Field);
    for (const TEntry& e : FEdits) e.Edit->UpdateState();
}

void TP_UFRadCalc::CalcDataChange()
{
    // The calculation's own writes do not start it again.
    if (FCalculating || FModule->IsRecalculating()) return;
    {
        TValueScope<bool> calculating(FCalculating, true);
        // The calculation takes the controls' texts first: they show the changed value.
        FModule->R_CalcData->UpdateControls(-1, true);
        FModule->EntryMode = TypedIndex(FMain, FModule->EntryMode);
        FModule->EntryModeB = TypedIndex(FBorder, FModule->EntryModeB);
        FModule->RecalcUFRadiator();
    }
    RefreshControls();
}

bool TP_UFRadCalc::Prepare()
{
    TCatUFRadiatorItem* item = FModule->CurrentItem();
    if (!item || !item->IsCalculable()) return false;
    FModule->CalcField("PF_Tibottom")->SetFontColor(item->GetLocation() != 0 ? clRed : clNone);
    {
        TValueScope<bool> calculating(FCalculating, true);
        FModule->PrepareRoomCalculation();
    }
    RefreshControls();
    return true;
}

void TP_UFRadCalc::RefreshControls()
{
    FModule->R_CalcRes->UpdateControls(-1, true);
    FModule->R_CalcData->UpdateControls(-1, true);
    Img_BorderZone->SetVisible(FModule->CalcField("PF_BorderZone")->GetAsBoolean());
}

void TP_UFRadCalc::PaintBorderZone()
{
    // A sketch of the loop: the border strip along the outer wall laid closer than the rest.
    TCanvas& c = *Img_BorderZone->Canvas();
    const int w = Img_BorderZone->GetWidth();
    const int h = Img_BorderZone->GetHeight();
    c.Brush->SetColor(clWindow);
    c.Pen->SetColor(clBlack);
    c.Rectangle(0, 0, w, h);
    const int strip = w / 4;
    c.Pen->SetColor(clRed);
    for (int x = 4; x < strip; x += 5) {
        c.MoveTo(x, 4);
        c.LineTo(x, h - 4);
    }
    c.Pen->SetColor(clBlue);
    for (int x = strip + 6; x < w - 4; x += 12) {
        c.MoveTo(x, 4);
        c.LineTo(x, h - 4);
    }
    c.Pen->SetColor(clBlack);
    c.MoveTo(strip + 1, 0);
    c.LineTo(strip + 1, h);
}
