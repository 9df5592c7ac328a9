#include <algorithm>

#include "model/Fgrapkat.h"
#include "model/GrKatDlg16.h"
#include "model/PictureKatItems.h"
#include "tables/Kat0.h"
#include "drawing16/VectPicture16.h"
#include "foundation/EmptyValues.h"
#include "datafw/LookUp.h"
#include "datafw/LookUpCombo.h"
#include "datafw/LookUpGroup.h"
#include "foundation/IntSets.h"
#include "foundation/Settings.h"
#include "platform/gui/Edits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"

namespace {

constexpr int32_t SysKatAllTypes = 254;

TEdit* SysKatEdit(TWinControl* parent, TComponent* owner, int top, const char* hint)
{
    auto* e = new TEdit(owner);
    e->SetParent(parent);
    e->SetBounds(100, top, 270, 21);
    e->Hint = hint;
    e->SetReadOnly(true);
    return e;
}

TLabel* SysKatLabel(TWinControl* parent, TComponent* owner, int top, const char* caption)
{
    auto* l = new TLabel(owner);
    l->SetParent(parent);
    l->SetBounds(4, top + 3, 94, 16);
    l->SetCaption(caption);
    return l;
}

// No entry of the type boxes has this id.
constexpr int32_t SysKatNoType = -1;

// Selects the entry of the id; none when the box offers no such id.
void SysKatSelectId(TLookUpComboBox* box, int32_t id)
{
    int at = -1;
    for (int i = 0; i < box->GetItemCount() && at < 0; ++i)
        if (box->GetItemId(i) == id) at = i;
    box->SetItemIndex(at);
}

}  // namespace

const std::vector<TBlockTypeEntry>& BlockTypes()
{
    static const std::vector<TBlockTypeEntry> types = {
        {254, "Все", ""},
        {EmptyInt, "Другой", ""},
        {0, "Распределительная группа", ""},
        {1, "Kvistra BV (DP)", ""},
        {2, "Kvistra BV + DRV (DP)", ""},
        {3, "Kvistra BV + ZV (DP)", ""},
        {4, "Тепловой пункт H.V.", "Тепловой пункт системы отопления"},
        {5, "Тепловой пункт H.V. ГВС", "Тепловой пункт системы отопления и горячего водоснабжения"},
    };
    return types;
}

TFSysGraphKatalogDLg::TFSysGraphKatalogDLg(TComponent* owner, TGraphKatalogDlg16& dialog)
    : TGraphKatFormBase(owner, dialog)
{
    LB_HvPicturesItems->SetItemHeight(130);
    LB_HvPicturesItems->SetMultiSelect(false);
    Dialog.Set(TGraphKatOption::voSmallPict, false);
    Dialog.Set(TGraphKatOption::voPreview, true);
    // The symbol catalog deletes nothing.
    delete Btn_Del;
    Btn_Del = nullptr;

    auto* details = new TPanel(this);
    details->SetParent(Panel2);
    details->SetAlign(alBottom);
    details->SetHeight(200);
    Label2 = SysKatLabel(details, this, 4, "Символ:");
    ED_Symbol = SysKatEdit(details, this, 4, "Символ");
    Label1 = SysKatLabel(details, this, 30, "Описание:");
    ED_Opis = new TMemo(this);
    ED_Opis->SetParent(details);
    ED_Opis->SetBounds(100, 30, 270, 60);
    ED_Opis->SetMaxLength(2048);
    ED_Opis->Hint = "|Описание блока, указанного в вышеприведенном списке.";
    ED_Opis->SetReadOnly(true);
    ED_Opis->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) { ListKeyDown(key); };
    Label3 = SysKatLabel(details, this, 96, "Производитель:");
    ED_Producent = SysKatEdit(details, this, 96, "Производитель");
    ED_Producent->Hint = "Символ производителя.";
    Label4 = SysKatLabel(details, this, 122, "Каталожный номер:");
    ED_CatSymbol = SysKatEdit(details, this, 122, "Каталожный номер");
    Label5 = SysKatLabel(details, this, 148, "Размер:");
    ED_Size = SysKatEdit(details, this, 148, "Размер");
    LUp_Types = std::make_unique<TLookUp>();
    for (const TBlockTypeEntry& t : BlockTypes()) LUp_Types->Add(t.Caption, t.LongText, t.Id);
    SLUp_Types = std::make_unique<TSubLookUp>();
    SLUp_Types->SetLookUp(LUp_Types.get());
    for (const TBlockTypeEntry& t : BlockTypes())
        if (t.Id != SysKatAllTypes) SLUp_Types->AddId(t.Id);
    SLupFilter = std::make_unique<TSubLookUp>();
    SLupFilter->SetLookUp(LUp_Types.get());
    SLupFilter->AddId(SysKatAllTypes);

    CB_Typ = new TLookUpComboBox(this);
    CB_Typ->SetParent(details);
    CB_Typ->SetBounds(100, 174, 270, 21);
    CB_Typ->SetStyle(csDropDownList);
    CB_Typ->SetLookUp(SLUp_Types.get());
    CB_Typ->SetEnabled(false);

    CB_TypFilter = new TLookUpComboBox(this);
    CB_TypFilter->SetParent(Panel1);
    CB_TypFilter->SetBounds(540, 10, 180, 21);
    CB_TypFilter->SetStyle(csDropDownList);
    CB_TypFilter->SetLookUp(SLupFilter.get());
    CB_TypFilter->OnChange = [this](TObject*) { FillList(); };
    SysKatSelectId(CB_TypFilter, SysKatAllTypes);
    SetName("FSysGraphKatalogDLg");
    RestoreFormSize(this, 1);
}

TFSysGraphKatalogDLg::~TFSysGraphKatalogDLg()
{
    CB_TypFilter->OnChange = nullptr;
    ED_Opis->OnKeyDown = nullptr;
    // The boxes go with the base form, after the look-ups.
    CB_Typ->SetLookUp(nullptr);
    CB_TypFilter->SetLookUp(nullptr);
}

int32_t TFSysGraphKatalogDLg::CatalogIndexOfEntry(int entry) const
{
    if (entry < 0 || entry >= LB_HvPicturesItems->Count()) return -1;
    return static_cast<int32_t>(std::stol(LB_HvPicturesItems->Items->Get(entry)));
}

void TFSysGraphKatalogDLg::FillList()
{
    const int chosen = CB_TypFilter->GetItemIndex();
    int32_t f = 255;
    if (chosen >= 0 && chosen < CB_TypFilter->GetItemCount()) {
        const int32_t id = CB_TypFilter->GetItemId(chosen);
        f = id >= 0 && id <= 255 ? id : 255;
    }
    const TNotifyEvent onChange = CB_TypFilter->OnChange;
    CB_TypFilter->OnChange = nullptr;
    SLupFilter->Clear();
    SLupFilter->AddId(SysKatAllTypes);
    LB_HvPicturesItems->Items->Clear();
    for (int32_t i = 0; i < Katalog().GetCount(); ++i) {
        auto* item = dynamic_cast<TVectPictureKatItem*>(Katalog().Item(i));
        if (!item) continue;
        const int32_t type = item->PictureType;
        if (Dialog.TypeSet && !Dialog.TypeSet->Contains(type)) continue;
        // A type without an entry of its own is "other".
        SLupFilter->AddId(type == 255 ? EmptyInt : type);
        if (f == SysKatAllTypes || f == type) LB_HvPicturesItems->Items->Add(std::to_string(i));
    }
    CB_TypFilter->ReloadItems();
    SysKatSelectId(CB_TypFilter, f == 255 ? EmptyInt : f);
    CB_TypFilter->OnChange = onChange;
}

void TFSysGraphKatalogDLg::ShowDetails()
{
    const bool has = Current != nullptr;
    auto* sys = dynamic_cast<THvSysVectPictureKatItem*>(Current);
    SysKatSelectId(CB_Typ, !has ? SysKatNoType : Current->PictureType == 255 ? EmptyInt : Current->PictureType);
    ED_Symbol->SetText(has ? Current->GetSymbol() : std::string());
    ED_Opis->SetText(has ? Current->GetDescription() : std::string());
    ED_Producent->SetText(has ? Current->GetProducer() : std::string());
    ED_CatSymbol->SetText(sys ? sys->CatNumbersText() : std::string());
    ED_Size->SetText(sys ? sys->SizesText() : std::string());
    Btn_Wybor->SetEnabled(has);
    for (TWinControl* c : std::initializer_list<TWinControl*>{ED_Symbol, ED_Opis, ED_Producent, ED_CatSymbol, ED_Size})
        c->SetEnabled(has);
}

void TFSysGraphKatalogDLg::DrawEntry(int index, const TRect& rect)
{
    TCanvas* canvas = LB_HvPicturesItems->GetCanvas();
    TVectPictureKatItem* item = ItemOfEntry(index);
    if (!canvas || !item) return;
    canvas->FillRect(rect);
    canvas->TextOut(rect.Left + 4, rect.Top + 2, item->GetSymbol());
    TRect below = rect;
    below.Top += canvas->TextHeight("W");
    TGraphKatFormBase::DrawEntry(index, below);
}
